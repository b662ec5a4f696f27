// The Windows build: the running system's profile reading and file tests, the driver's modules
// opened as the tray would open them, and the installed printers through the spooler.
#include <windows.h>

#include <map>
#include <memory>

#include "base/file_bytes.h"
#include "base/fixed_text.h"
#include "base/system_info_win.h"
#include "base/text_util.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "check_platform.h"
#include "driver/addon_win.h"
#include "driver/profile_sources_win.h"
#include "base/registry_paths.h"
#include "menu/menu_registry_win.h"
#include "platform_win.h"

namespace trayinspect {
namespace {

// Each module is opened once: as an image without running its code, for its exports, and as a
// resource file for its strings and pictures.
class WinModuleProbe final : public ModuleProbe {
 public:
  // True when the file maps as an image; no entry point is run for the answer.
  bool Opens(std::u16string_view path) const override { return Image(path) != nullptr; }
  bool HasExport(std::u16string_view path, const char* name) const override {
    const HMODULE module = Image(path);
    return module != nullptr && GetProcAddress(module, name) != nullptr;
  }
  // GetProcAddress takes an ordinal in place of a name pointer when the value lies in the low 16
  // bits and the rest is zero, so ordinal must not exceed 65535.
  bool HasOrdinal(std::u16string_view path, unsigned ordinal) const override {
    const HMODULE module = Image(path);
    return module != nullptr &&
           GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal))) !=
               nullptr;
  }
  std::optional<std::size_t> StringLength(std::u16string_view path, unsigned id) const override {
    const HMODULE module = Resources(path);
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW copies nothing: it stores a pointer to the resource's
    // own text in the variable and returns the full length. No buffer can therefore cut the string
    // short. A missing module, a missing string and an empty string all end as no value.
    const int length =
        module != nullptr ? LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0) : 0;
    if (length <= 0) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(length);
  }
  bool HasBitmap(std::u16string_view path, unsigned id) const override {
    return Has(path, id, RT_BITMAP);
  }
  bool HasIcon(std::u16string_view path, unsigned id) const override {
    // A program asks for an icon by the id of its group; the single images inside the group are
    // separate RT_ICON resources with ids of their own.
    return Has(path, id, RT_GROUP_ICON);
  }
  bool HasMenu(std::u16string_view path, unsigned id) const override {
    return Has(path, id, RT_MENU);
  }

 private:
  bool Has(std::u16string_view path, unsigned id, LPCWSTR type) const {
    const HMODULE module = Resources(path);
    return module != nullptr && FindResourceW(module, MAKEINTRESOURCEW(id), type) != nullptr;
  }
  // Looks the path up in the given map and loads it on the first request. A failed load is stored
  // too, as an empty handle, so it is not tried again and later questions about that path also get
  // null. The map owns the module, so callers must not free the handle.
  HMODULE Open(std::map<std::u16string, tq::UniqueModule>& opened, std::u16string_view path,
               DWORD flags) const {
    auto found = opened.find(std::u16string(path));
    if (found == opened.end()) {
      // The view need not end in a NUL, which LoadLibraryExW requires, so the path is copied
      // first.
      const std::u16string name(path);
      found =
          opened.emplace(name, tq::UniqueModule(LoadLibraryExW(tq::AsWide(name), nullptr, flags)))
              .first;
    }
    return found->second.Get();
  }
  HMODULE Image(std::u16string_view path) const {
    // This flag maps the file as an image, so GetProcAddress works on it, but neither calls
    // DllMain nor loads the modules it imports.
    return Open(images_, path, DONT_RESOLVE_DLL_REFERENCES);
  }
  HMODULE Resources(std::u16string_view path) const {
    // A data-file handle serves resource lookups but not GetProcAddress. The two kinds therefore
    // live in separate maps; with a shared one, the first question about a path would decide which
    // later questions could be answered.
    return Open(resources_, path, LOAD_LIBRARY_AS_DATAFILE);
  }
  // Mutable because the const questions fill these maps on first use.
  mutable std::map<std::u16string, tq::UniqueModule> images_;
  mutable std::map<std::u16string, tq::UniqueModule> resources_;
};

// Returns the section's lines with NULs between them, growing the buffer until everything fits. A
// missing file or section gives an empty string.
std::u16string ReadSection(std::u16string_view profile, std::u16string_view section) {
  const std::u16string file(profile);
  const std::u16string name(section);
  std::u16string buffer(1024, u'\0');
  for (;;) {
    const DWORD length =
        GetPrivateProfileSectionW(tq::AsWide(name), tq::AsWide(buffer.data()),
                                  static_cast<DWORD>(buffer.size()), tq::AsWide(file));
    // When the buffer is too small, the call returns its size minus 2. With 1024 characters, a
    // result of 1022 may thus mean a cut section, and since 1022 + 2 is not below 1024 the read is
    // repeated with 2048. A result of 1021 is complete.
    if (length + 2 < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::u16string PackagePath(std::u16string_view hostPath) {
  // A path given relative to where the tool runs names the same file absolutely, as the spooler
  // names an installed driver's files; one that cannot be made so stays as given.
  std::u16string given(hostPath);
  // Called without a buffer, the function returns the size needed including the closing NUL; the
  // second call returns the length without it. For "C:\a" that is 5 and then 4.
  const DWORD length = GetFullPathNameW(tq::AsWide(given), 0, nullptr, nullptr);
  if (given.empty() || length == 0) {
    return given;
  }
  std::u16string full(length, u'\0');
  const DWORD written =
      GetFullPathNameW(tq::AsWide(given), length, tq::AsWide(full.data()), nullptr);
  // A second result as large as the buffer means the path no longer fits, as can happen if the
  // current folder changes between the calls. The given path is then used.
  if (written == 0 || written >= length) {
    return given;
  }
  full.resize(written);
  return full;
}

std::u16string ShownPath(std::u16string_view packagePath) {
  return std::u16string(packagePath);
}

void UsePlatform(PackageCheck& check) {
  // Static, so the pointer handed to the check stays valid and modules opened for one check are
  // reused by the next.
  static const WinModuleProbe modules;
  check.system = &tq::CurrentSystemInfo();
  check.files = &tq::SystemDriverFiles();
  check.modules = &modules;
  check.readFile = [](std::u16string_view path, std::string& bytes) {
    return tq::ReadFileBytes(path, bytes);
  };
  check.readSection = ReadSection;
}

// True means that the printer was looked at, even when the only outcome is an error; what was
// found stands in findings.
bool CheckInstalledPrinter(const std::u16string& printer, Findings& findings) {
  const PrinterIdentity identity = IdentityOf(printer);

  const CSetupDataQuery& query = PlatformSetupData();
  tq::Text260 setupData;
  tq::Text260 directory;
  tq::Text260 dataFile;
  // Without a setup-data file the package check has nothing to start from. Asking for the driver's
  // data file separates two causes: the driver is known but its file names no setup data, or the
  // printer or its driver is not found at all.
  if (!query.GetSetupDataFile(printer, setupData)) {
    if (query.GetDriverDataFile(printer, dataFile)) {
      findings.Error(dataFile.View(), 0,
                     "names no setup-data file (\"SADatI\" in [User Mode Printer Driver "
                     "Information]): the tray sees no setup data and does not start");
    } else {
      findings.Error(printer, 0,
                     "the spooler knows no such printer, or no data file of its driver: the "
                     "tray does not start");
    }
    return true;
  }
  query.GetDriverDirectory(printer, directory);

  PackageCheck check;
  UsePlatform(check);
  check.setupDataFile = setupData.Str();
  check.driverDirectory = directory.Str();
  check.printerName = printer;
  check.driverName = identity.driver;
  check.modelId = identity.model;
  check.question = &query;
  // The registry's part of the menu plan, read as the tray reads it.
  const tq::DriverKeyPaths keys = tq::DriverKeyPathsOf(identity.driver);
  // The key path is copied into the callback, so the callback does not depend on the local keys
  // object.
  check.registryMenuValue = [menuKey = keys.menu](std::uint32_t id) {
    return tq::RegistryMenuValue(menuKey.View(), id);
  };
  check.inkOrderKeyExists = tq::InkOrderKeyExists(keys.inkOrder.View(), nullptr);
  tq::Text260 addOn;
  // The add-on module is set only when a file name is found; otherwise the field keeps its initial
  // value.
  if (GetAddOnFileName(identity.driver, addOn)) {
    check.addOnModule = addOn.Str();
  }
  RunPackageCheck(check, findings);
  return true;
}

}  // namespace trayinspect
