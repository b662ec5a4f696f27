#include "driver/addon_win.h"

#include <windows.h>
#include <winspool.h>

#include <memory>
#include <new>

#include "base/log.h"
#include "base/module_load_win.h"
#include "base/path_text.h"
#include "base/same_name_win.h"
#include "base/wide_text_win.h"
#include "driver/file_exists_win.h"
#include "setupdata/driver_info_source.h"

namespace {

// Looked up in the driver's data file, which is read as an INI file.
constexpr wchar_t kAddOnKey[] = L"TQADDONKEY";
// The add-on's name is read from the data file into 64 characters.
constexpr DWORD kAddOnNameCapacity = 64;

// Slots of the two entries the tray calls: ordinal 4 in table A, ordinal 7 in table B.
constexpr std::size_t kOpenKeySlot = 1;
constexpr std::size_t kCloseKeySlot = 9;

using OpenKeyFunction = LONG(WINAPI*)(HKEY, const wchar_t*, DWORD, REGSAM, HKEY*);
using CloseKeyFunction = LONG(WINAPI*)(HKEY);

// Looks the ordinals up in slot order; at the first one missing the whole table is cleared.
template <std::size_t N>
void BindTable(HMODULE module, const std::array<WORD, N>& ordinals, std::array<FARPROC, N>& table) {
  for (std::size_t slot = 0; slot < N; ++slot) {
    table[slot] = GetProcAddress(module, MAKEINTRESOURCEA(ordinals[slot]));
    if (table[slot] == nullptr) {
      // A table is thus either full or empty, and testing the one slot to be called is enough.
      table.fill(nullptr);
      return;
    }
  }
}

// Nothing checks the signature: Function must match the export's real parameters and calling
// convention.
template <typename Function>
Function EntryAs(FARPROC entry) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(entry));
}

// Driver file and data file of the first installed driver whose name equals DRIVER_NAME ignoring
// case; false when there is none. LISTED says whether the spooler gave its list.
bool FindDriverFiles(std::u16string_view driverName, std::u16string& driverPath,
                     std::u16string& dataFile, bool& listed) {
  listed = false;
  DWORD needed = 0;
  DWORD count = 0;
  if (EnumPrinterDriversW(nullptr, nullptr, 2, nullptr, 0, &needed, &count)) {
    listed = true;  // no driver at all
    return false;
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) {
    return false;
  }
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]());
  if (!buffer || !EnumPrinterDriversW(nullptr, nullptr, 2, buffer.get(), needed, &needed, &count)) {
    return false;
  }
  listed = true;
  const auto* drivers = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.get());
  for (DWORD i = 0; i < count; ++i) {
    if (drivers[i].pName != nullptr && tq::SameName(tq::AsU16View(drivers[i].pName), driverName)) {
      driverPath = tq::AsU16View(drivers[i].pDriverPath);
      dataFile = tq::AsU16View(drivers[i].pDataFile);
      return true;
    }
  }
  return false;
}

}  // namespace

bool GetAddOnFileName(std::u16string_view driverName, tq::Text260& path, bool* listed) {
  LogWrite(u"GetAddOnFileName");
  path.Clear();
  bool driversListed = driverName.empty();  // nothing to ask the spooler
  if (listed != nullptr) {
    *listed = driversListed;
  }
  if (driverName.empty()) {
    return false;
  }
  std::u16string driverPath;
  std::u16string dataFile;
  FindDriverFiles(driverName, driverPath, dataFile, driversListed);
  if (listed != nullptr) {
    *listed = driversListed;
  }
  // Without a backslash in the driver's path there is no directory.
  const std::u16string_view directory = tq::DirectoryOf(driverPath).value_or(u"");
  if (!dataFile.empty() && dataFile.find(u'\\') == std::u16string::npos && !directory.empty()) {
    dataFile = std::u16string(directory) + u"\\" + dataFile;
  }
  wchar_t name[kAddOnNameCapacity] = {};
  if (!dataFile.empty()) {
    GetPrivateProfileStringW(tq::AsWide(tq::kDataFileSection), kAddOnKey, L"", name,
                             kAddOnNameCapacity, tq::AsWide(dataFile));
  }
  const std::u16string_view fileName = name[0] != L'\0'
                                           ? std::u16string_view(tq::AsU16(name))
                                           : std::u16string_view(kDefaultAddOnFileName);
  const bool fits =
      directory.empty() ? path.Assign(fileName) : path.AssignJoined({directory, u"\\", fileName});
  return fits;
}

// Windows 2000 is NT 5.0; platform 2 with major 4 fails, as does any version of the 9x platform.
bool IsNt5OrLater(const tq::OsVersion& version) {
  return version.platformId == tq::kPlatformNt && version.major >= 5;
}

CAddOn::~CAddOn() {
  Unload();
}

// The wide and the ANSI query must both succeed and both report NT 5 or later.
int CAddOn::IsSupportedOS() const {
  LogWrite(u"CAddOn::IsSupportedOS");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  OSVERSIONINFOW wide = {};
  wide.dwOSVersionInfoSize = sizeof wide;
  if (!GetVersionExW(&wide) ||
      !IsNt5OrLater({wide.dwPlatformId, wide.dwMajorVersion, wide.dwMinorVersion})) {
    return 0;
  }
  OSVERSIONINFOA ansi = {};
  ansi.dwOSVersionInfoSize = sizeof ansi;
  if (!GetVersionExA(&ansi) ||
      !IsNt5OrLater({ansi.dwPlatformId, ansi.dwMajorVersion, ansi.dwMinorVersion})) {
    return 0;
  }
#pragma GCC diagnostic pop
  return 1;
}

int CAddOn::LoadAddOn(std::u16string_view driverName, bool* listed) {
  LogWrite(u"CAddOn::LoadAddOn");
  tq::Text260 path;
  if (!GetAddOnFileName(driverName, path, listed) || !IsFileExist(path.View())) {
    return 0;
  }
  LogWriteStr(u"AddOn", path.CStr());
  return LoadModule(path.View());
}

int CAddOn::LoadModule(std::u16string_view path) {
  Unload();
  modulePath_ = std::u16string(path);
  module_.Reset(tq::LoadDriverModule(modulePath_));
  if (!module_) {
    modulePath_.clear();
    return 0;
  }
  BindTable(module_.Get(), kTableAOrdinals, tableA_);
  return 1;
}

// Until this has bound the table, AddOnCloseKey does nothing, so it belongs before the first key
// that is to be closed.
int CAddOn::BindTableB() {
  LogWrite(u"CAddOn::BindTableB");
  if (!module_) {
    return 0;
  }
  BindTable(module_.Get(), kTableBOrdinals, tableB_);
  return 1;
}

// Returns the add-on's own status, or kAddOnEntryMissing without touching KEY. An empty subkey is
// passed as a null pointer.
int CAddOn::AddOnOpenKey(std::u16string_view subKey, REGSAM access, HKEY* key) const {
  LogWrite(u"AddOnOpenKey");
  const auto open = EntryAs<OpenKeyFunction>(tableA_[kOpenKeySlot]);
  if (!module_ || open == nullptr) {
    return kAddOnEntryMissing;
  }
  // The add-on gets a copy of its own, so that nothing it does can touch the caller's text.
  const std::unique_ptr<std::u16string> copy =
      subKey.empty() ? nullptr : std::make_unique<std::u16string>(subKey);
  return static_cast<int>(
      open(HKEY_LOCAL_MACHINE, copy ? tq::AsWide(*copy) : nullptr, 0, access, key));
}

void CAddOn::AddOnCloseKey(HKEY key) const {
  LogWrite(u"AddOnCloseKey");
  const auto close = EntryAs<CloseKeyFunction>(tableB_[kCloseKeySlot]);
  if (module_ && close != nullptr) {
    close(key);
  }
}

void CAddOn::Unload() {
  // The entries point into the library, so they are cleared before it is released.
  tableA_.fill(nullptr);
  tableB_.fill(nullptr);
  module_.Reset();
  modulePath_.clear();
}

// A null add-on gives the same answer as one whose entry is missing.
int AddOnOpenKey(const CAddOn* addOn, std::u16string_view subKey, REGSAM access, HKEY* key) {
  return addOn != nullptr ? addOn->AddOnOpenKey(subKey, access, key) : kAddOnEntryMissing;
}

void AddOnCloseKey(const CAddOn* addOn, HKEY key) {
  if (addOn != nullptr) {
    addOn->AddOnCloseKey(key);
  }
}
