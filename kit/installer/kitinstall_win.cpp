// kitinstall: registers the sample driver package with the print spooler and adds, removes and
// masks printers that use it, the way a driver's installer would. Used by the tests and the demo.
//
//   kitinstall driver                            the sample driver: every file of this program's
//                                                folder but the program itself
//   kitinstall driver NAME DATAFILE [FILE...]    another driver (test variants): the sample
//                                                driver file, DATAFILE and the FILEs given
//   kitinstall printer NAME PORT [MODEL [DRIVER]]
//   kitinstall remove NAME                       the printer and its autostart
//   kitinstall rename OLD NEW                    renames the printer in the spooler; its
//                                                autostart and settings stay as they are
//   kitinstall mask NAME 0|1
//   kitinstall autostart NAME [HKCU|HKLM]        the printer's command file and Run-key value,
//                                                as the printer software's other programs write
//   kitinstall logon                             starts every Run-key value of the current user
//   kitinstall inkorder on|off [DRIVER]          creates or deletes the driver's ink-order URL
//                                                key, which shows the menu's ink-order entry
//
// Exit code 0 on success; otherwise 1 (2 for a bad command line) with one line on stderr.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/unique_handle_win.h"

namespace {

constexpr wchar_t kSampleDriver[] = L"TOLVA KX Sample Driver";
constexpr wchar_t kDriverFile[] = L"TQKXDRV.DLL";
constexpr wchar_t kDataFile[] = L"TQKXDATA.INI";
constexpr wchar_t kPrintProcessor[] = L"WinPrint";
constexpr wchar_t kDataType[] = L"RAW";
// Printer data written by "printer" when a model is given; nothing in the tray program needs it,
// it only records what the printer was installed as.
constexpr wchar_t kModelValue[] = L"ModelID";
constexpr wchar_t kMaskValue[] = L"KVXSetting";

// The ink-order URL key below HKEY_LOCAL_MACHINE: this text, the driver's name, then kInkOrderEnd.
constexpr wchar_t kInkOrderStart[] = L"Software\\TOLVA\\";
constexpr wchar_t kInkOrderEnd[] = L" IO_URL";
// What the driver's installer keeps in the key: the address of the ink shop.
constexpr wchar_t kInkOrderAddress[] = L"https://ink.tolva.example/kx";

constexpr wchar_t kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kTrayProgram[] = L"trayicon.exe";
// Where autostart installs the tray program: a short folder, so that its Run-key value stays
// within what the tray program reads back (below).
constexpr wchar_t kTrayFolder[] = L"C:\\TOLVA\\KVX3";
// The tray program reads its Run-key value with a data size of 260 bytes: 129 characters and the
// terminator. A longer value would keep its command file from being found when the printer goes.
constexpr size_t kMaxRunValueLength = 129;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// One line on stderr; the system's error code is added when there is one.
int Fail(const std::wstring& message, DWORD error = 0) {
  std::string line = "kitinstall: " + Utf8(message);
  if (error != 0) {
    line += " (error " + std::to_string(error) + ")";
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "kitinstall: usage: driver [NAME DATAFILE [FILE...]] | printer NAME PORT [MODEL "
               "[DRIVER]] | remove NAME | rename OLD NEW | mask NAME 0|1 | autostart NAME "
               "[HKCU|HKLM] | logon | "
               "inkorder on|off [DRIVER]\n");
  return 2;
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::wstring OwnPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return {};
    }
    if (length < buffer.size()) {
      return std::wstring(buffer.data(), length);
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The files (not folders) of a folder, sorted by name so that the registration is repeatable.
std::vector<std::wstring> FilesOf(const std::wstring& folder) {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW found = {};
  tq::UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (!find) {
    return files;
  }
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      files.push_back(folder + L"\\" + found.cFileName);
    }
  } while (FindNextFileW(find.Get(), &found));
  std::sort(files.begin(), files.end());
  return files;
}

// The spooler takes a driver's files from its driver directory.
std::wstring SpoolerDriverDirectory() {
  DWORD needed = 0;
  GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed);
  if (needed == 0) {
    return {};
  }
  std::vector<BYTE> buffer(needed + sizeof(wchar_t), 0);
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buffer.data(), needed, &needed)) {
    return {};
  }
  return reinterpret_cast<const wchar_t*>(buffer.data());
}

// The directory of an installed driver's files, from its driver file; empty when not installed.
std::wstring InstalledDriverFolder(const std::wstring& name) {
  DWORD needed = 0;
  DWORD count = 0;
  EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
  if (needed == 0) {
    return {};
  }
  std::vector<BYTE> buffer(needed, 0);
  if (!EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) {
    return {};
  }
  const auto* drivers = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (drivers[i].pName != nullptr && name == drivers[i].pName &&
        drivers[i].pDriverPath != nullptr) {
      return FolderOf(drivers[i].pDriverPath);
    }
  }
  return {};
}

bool CopyInto(const std::vector<std::wstring>& files, const std::wstring& folder,
              std::wstring& failed) {
  for (const std::wstring& file : files) {
    if (!CopyFileW(file.c_str(), (folder + L"\\" + FileNameOf(file)).c_str(), FALSE)) {
      failed = file;
      return false;
    }
  }
  return true;
}

// Registers driver `name` with `driverFile` as driver and configuration file, `dataFile` as data
// file and `others` as dependent files. A driver of that name that is installed already gets the
// files copied over its own, as a new registration would on Windows.
int RegisterDriver(const std::wstring& name, const std::wstring& driverFile,
                   const std::wstring& dataFile, const std::vector<std::wstring>& others) {
  const std::wstring spoolDir = SpoolerDriverDirectory();
  if (spoolDir.empty()) {
    return Fail(L"the spooler names no driver directory", GetLastError());
  }
  std::vector<std::wstring> all{driverFile, dataFile};
  all.insert(all.end(), others.begin(), others.end());
  std::wstring failed;
  if (!CopyInto(all, spoolDir, failed)) {
    return Fail(L"cannot copy " + failed + L" to " + spoolDir, GetLastError());
  }

  const std::wstring driverPath = spoolDir + L"\\" + FileNameOf(driverFile);
  const std::wstring dataPath = spoolDir + L"\\" + FileNameOf(dataFile);
  std::wstring dependent;  // MULTI_SZ
  for (const std::wstring& file : others) {
    dependent += spoolDir + L"\\" + FileNameOf(file);
    dependent += L'\0';
  }
  dependent += L'\0';

  DRIVER_INFO_3W info = {};
  info.cVersion = 3;
  info.pName = const_cast<wchar_t*>(name.c_str());
  info.pDriverPath = const_cast<wchar_t*>(driverPath.c_str());
  info.pDataFile = const_cast<wchar_t*>(dataPath.c_str());
  info.pConfigFile = const_cast<wchar_t*>(driverPath.c_str());
  info.pDependentFiles = const_cast<wchar_t*>(dependent.c_str());
  info.pDefaultDataType = const_cast<wchar_t*>(kDataType);
  if (AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info))) {
    return 0;
  }
  const DWORD error = GetLastError();
  if (error != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) {
    return Fail(L"the spooler refuses driver \"" + name + L"\"", error);
  }
  const std::wstring installed = InstalledDriverFolder(name);
  if (installed.empty()) {
    return Fail(L"driver \"" + name + L"\" is installed but its folder is unknown");
  }
  if (!CopyInto(all, installed, failed)) {
    return Fail(L"cannot refresh " + failed + L" in " + installed, GetLastError());
  }
  return 0;
}

int InstallSampleDriver() {
  const std::wstring self = OwnPath();
  const std::wstring folder = FolderOf(self);
  if (folder.empty()) {
    return Fail(L"cannot find the package folder", GetLastError());
  }
  std::wstring driverFile;
  std::wstring dataFile;
  std::vector<std::wstring> others;
  for (const std::wstring& file : FilesOf(folder)) {
    const std::wstring name = FileNameOf(file);
    // The installer and the tray program are programs of the package, not driver files.
    if (SameName(name, FileNameOf(self)) || SameName(name, kTrayProgram)) {
      continue;
    }
    if (SameName(name, kDriverFile)) {
      driverFile = file;
    } else if (SameName(name, kDataFile)) {
      dataFile = file;
    } else {
      others.push_back(file);
    }
  }
  if (driverFile.empty() || dataFile.empty()) {
    return Fail(L"the package folder " + folder + L" lacks TQKXDRV.DLL or TQKXDATA.INI");
  }
  return RegisterDriver(kSampleDriver, driverFile, dataFile, others);
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) {
    return {};
  }
  std::vector<wchar_t> buffer(needed + 1, L'\0');
  const DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  return length == 0 || length >= buffer.size() ? std::wstring()
                                                : std::wstring(buffer.data(), length);
}

int InstallOtherDriver(const std::vector<std::wstring>& args) {
  // args: NAME DATAFILE [FILE...]
  const std::wstring folder = FolderOf(OwnPath());
  const std::wstring driverFile = folder + L"\\" + kDriverFile;
  if (GetFileAttributesW(driverFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return Fail(L"the package folder lacks " + std::wstring(kDriverFile));
  }
  std::vector<std::wstring> files;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::wstring full = FullPath(args[i]);
    if (full.empty() || GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
      return Fail(L"no such file: " + args[i]);
    }
    files.push_back(full);
  }
  const std::wstring dataFile = files.front();
  files.erase(files.begin());
  return RegisterDriver(args[0], driverFile, dataFile, files);
}

int InstallPrinter(const std::wstring& name, const std::wstring& port, const std::wstring& model,
                   const std::wstring& driver) {
  PRINTER_INFO_2W info = {};
  info.pPrinterName = const_cast<wchar_t*>(name.c_str());
  info.pPortName = const_cast<wchar_t*>(port.c_str());
  info.pDriverName = const_cast<wchar_t*>(driver.c_str());
  info.pPrintProcessor = const_cast<wchar_t*>(kPrintProcessor);
  info.pDatatype = const_cast<wchar_t*>(kDataType);
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  tq::UniquePrinter printer(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)));
  if (!printer) {
    return Fail(L"the spooler refuses printer \"" + name + L"\"", GetLastError());
  }
  if (!model.empty()) {
    const DWORD size = static_cast<DWORD>((model.size() + 1) * sizeof(wchar_t));
    const DWORD error =
        SetPrinterDataW(printer.Get(), const_cast<wchar_t*>(kModelValue), REG_SZ,
                        reinterpret_cast<BYTE*>(const_cast<wchar_t*>(model.c_str())), size);
    if (error != ERROR_SUCCESS) {
      return Fail(L"cannot record the model of \"" + name + L"\"", error);
    }
  }
  return 0;
}

bool OpenForAdministration(const std::wstring& name, tq::UniquePrinter& printer) {
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  return OpenPrinterW(const_cast<wchar_t*>(name.c_str()), printer.Put(), &defaults) != FALSE &&
         printer;
}

int RemoveAutostarts(const std::wstring& name);

int UninstallPrinter(const std::wstring& name) {
  RemoveAutostarts(name);
  tq::UniquePrinter printer;
  if (!OpenForAdministration(name, printer)) {
    return Fail(L"no printer \"" + name + L"\"", GetLastError());
  }
  if (!DeletePrinter(printer.Get())) {
    return Fail(L"cannot delete printer \"" + name + L"\"", GetLastError());
  }
  return 0;
}

// Renames OLD_NAME through SetPrinterW level 2, as the printers folder does; nothing else of the
// printer changes.
int RenamePrinter(const std::wstring& oldName, const std::wstring& newName) {
  tq::UniquePrinter printer;
  if (!OpenForAdministration(oldName, printer)) {
    return Fail(L"no printer \"" + oldName + L"\"", GetLastError());
  }
  DWORD needed = 0;
  GetPrinterW(printer.Get(), 2, nullptr, 0, &needed);
  if (needed == 0) {
    return Fail(L"cannot read printer \"" + oldName + L"\"", GetLastError());
  }
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer.Get(), 2, buffer.data(), needed, &needed)) {
    return Fail(L"cannot read printer \"" + oldName + L"\"", GetLastError());
  }
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  info->pPrinterName = const_cast<wchar_t*>(newName.c_str());
  // The security descriptor is left as it is.
  info->pSecurityDescriptor = nullptr;
  if (!SetPrinterW(printer.Get(), 2, buffer.data(), 0)) {
    return Fail(L"the spooler refuses to rename \"" + oldName + L"\"", GetLastError());
  }
  // A spooler may accept the call and keep the old name (Wine's does); that is no rename.
  tq::UniquePrinter renamed;
  if (!OpenPrinterW(const_cast<wchar_t*>(newName.c_str()), renamed.Put(), nullptr) || !renamed) {
    return Fail(L"the spooler accepted the new name but kept \"" + oldName + L"\"");
  }
  return 0;
}

int MaskPrinter(const std::wstring& name, DWORD value) {
  tq::UniquePrinter printer;
  if (!OpenForAdministration(name, printer)) {
    return Fail(L"no printer \"" + name + L"\"", GetLastError());
  }
  const DWORD error = SetPrinterDataW(printer.Get(), const_cast<wchar_t*>(kMaskValue), REG_DWORD,
                                      reinterpret_cast<BYTE*>(&value), sizeof value);
  if (error != ERROR_SUCCESS) {
    return Fail(L"cannot set KVXSetting of \"" + name + L"\"", error);
  }
  return 0;
}

// --- autostart and logon -------------------------------------------------------------------------

struct PrinterIdentity {
  std::wstring driver;
  std::wstring port;
  std::wstring model;  // empty when the printer was installed without one
};

bool ReadPrinterIdentity(const std::wstring& name, PrinterIdentity& identity) {
  tq::UniquePrinter printer;
  if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), printer.Put(), nullptr) || !printer) {
    return false;
  }
  DWORD needed = 0;
  GetPrinterW(printer.Get(), 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed, 0);
  if (needed == 0 || !GetPrinterW(printer.Get(), 2, buffer.data(), needed, &needed)) {
    return false;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  identity.driver = info->pDriverName != nullptr ? info->pDriverName : L"";
  identity.port = info->pPortName != nullptr ? info->pPortName : L"";
  // The model is what "printer" recorded in the printer's data.
  wchar_t model[MAX_PATH] = {};
  DWORD type = 0;
  if (GetPrinterDataW(printer.Get(), const_cast<wchar_t*>(kModelValue), &type,
                      reinterpret_cast<BYTE*>(model), sizeof model - sizeof(wchar_t),
                      &needed) == ERROR_SUCCESS &&
      type == REG_SZ) {
    identity.model = model;
  }
  return true;
}

// One switch with a declared length, so that the value may hold any character:
// /P12 "Office Laser".
std::wstring DeclaredSwitch(const wchar_t* name, const std::wstring& value) {
  return L"/" + std::wstring(name) + std::to_wstring(value.size()) + L" \"" + value + L"\"\r\n";
}

std::wstring CommandFileText(const std::wstring& name, const PrinterIdentity& identity) {
  std::wstring text = DeclaredSwitch(L"P", name) + DeclaredSwitch(L"D", identity.driver) +
                      DeclaredSwitch(L"O", identity.port);
  // Without a model the tray program completes it from the driver's setup data.
  if (!identity.model.empty()) {
    text += DeclaredSwitch(L"M", identity.model);
  }
  return text;
}

// Writes the text as UTF-16 LE without byte-order mark or terminator into a new temporary file
// "TQC*.tmp"; its path on success, empty (and no file left) on failure.
std::wstring WriteCommandFile(const std::wstring& text, DWORD& error) {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  wchar_t path[MAX_PATH] = {};
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"TQC", 0, path) == 0) {
    error = GetLastError();
    return {};
  }
  tq::UniqueFile file(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  DWORD written = 0;
  if (!file || !WriteFile(file.Get(), text.data(), bytes, &written, nullptr) || written != bytes) {
    error = GetLastError();
    file.Reset();
    DeleteFileW(path);
    return {};
  }
  return path;
}

bool SameFileTimeAndSize(const std::wstring& a, const std::wstring& b) {
  WIN32_FILE_ATTRIBUTE_DATA first = {};
  WIN32_FILE_ATTRIBUTE_DATA second = {};
  return GetFileAttributesExW(a.c_str(), GetFileExInfoStandard, &first) &&
         GetFileAttributesExW(b.c_str(), GetFileExInfoStandard, &second) &&
         first.nFileSizeLow == second.nFileSizeLow && first.nFileSizeHigh == second.nFileSizeHigh &&
         CompareFileTime(&first.ftLastWriteTime, &second.ftLastWriteTime) == 0;
}

// Copies the package's tray program into kTrayFolder unless the same file is there already (a
// running instance keeps it from being overwritten). Its installed path, or empty after Fail().
std::wstring InstallTrayProgram() {
  const std::wstring source = FolderOf(OwnPath()) + L"\\" + kTrayProgram;
  if (GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Fail(L"the package folder lacks " + std::wstring(kTrayProgram));
    return {};
  }
  const std::wstring folder = kTrayFolder;
  for (size_t slash = folder.find(L'\\', 3);; slash = folder.find(L'\\', slash + 1)) {
    CreateDirectoryW(folder.substr(0, slash).c_str(), nullptr);
    if (slash == std::wstring::npos) {
      break;
    }
  }
  const std::wstring target = folder + L"\\" + kTrayProgram;
  if (!SameFileTimeAndSize(source, target) && !CopyFileW(source.c_str(), target.c_str(), FALSE)) {
    Fail(L"cannot copy " + source + L" to " + target, GetLastError());
    return {};
  }
  return target;
}

bool ReadTextValue(HKEY key, const std::wstring& name, std::wstring& text,
                   DWORD* typeOut = nullptr) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return false;
  }
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS) {
    return false;
  }
  text = data.data();
  if (typeOut != nullptr) {
    *typeOut = type;
  }
  return true;
}

// The command file a Run-key value names: the quoted text after its "/F" switch.
std::wstring CommandFileOf(const std::wstring& commandLine) {
  const size_t option = commandLine.find(L"/F");
  const size_t open = option == std::wstring::npos ? option : commandLine.find(L'"', option);
  const size_t close = open == std::wstring::npos ? open : commandLine.find(L'"', open + 1);
  return close == std::wstring::npos ? std::wstring()
                                     : commandLine.substr(open + 1, close - open - 1);
}

// Deletes the Run-key value NAME under ROOT and the command file it names; true when there was
// one.
bool RemoveAutostart(HKEY root, const std::wstring& name) {
  tq::UniqueKey key;
  if (RegOpenKeyExW(root, kRunKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Put()) !=
      ERROR_SUCCESS) {
    return false;
  }
  std::wstring data;
  if (!ReadTextValue(key.Get(), name, data)) {
    return false;
  }
  const std::wstring file = CommandFileOf(data);
  if (!file.empty()) {
    DeleteFileW(file.c_str());
  }
  return RegDeleteValueW(key.Get(), name.c_str()) == ERROR_SUCCESS;
}

int RemoveAutostarts(const std::wstring& name) {
  int removed = 0;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    removed += RemoveAutostart(root, name) ? 1 : 0;
  }
  return removed;
}

int WriteAutostart(const std::wstring& name, const std::wstring& rootName) {
  const bool machine = rootName == L"HKLM";
  const HKEY root = machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  PrinterIdentity identity;
  if (!ReadPrinterIdentity(name, identity)) {
    return Fail(L"no printer \"" + name + L"\"", GetLastError());
  }
  const std::wstring program = InstallTrayProgram();
  if (program.empty()) {
    return 1;
  }
  // A second autostart of the printer replaces the first one and its file.
  RemoveAutostart(root, name);

  DWORD error = 0;
  const std::wstring file = WriteCommandFile(CommandFileText(name, identity), error);
  if (file.empty()) {
    return Fail(L"cannot write a command file in the temporary folder", error);
  }
  const std::wstring data = L"\"" + program + L"\" /FU \"" + file + L"\" /EF \"" + rootName + L"\"";
  if (data.size() > kMaxRunValueLength) {
    DeleteFileW(file.c_str());
    return Fail(L"the Run-key value would be " + std::to_wstring(data.size()) +
                L" characters, the tray program reads at most " +
                std::to_wstring(kMaxRunValueLength) + L": " + data);
  }
  tq::UniqueKey key;
  LSTATUS status =
      RegCreateKeyExW(root, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Put(), nullptr);
  if (status == ERROR_SUCCESS) {
    status = RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(data.c_str()),
                            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  }
  if (status != ERROR_SUCCESS) {
    DeleteFileW(file.c_str());
    return Fail(L"cannot write the Run-key value \"" + name + L"\"", static_cast<DWORD>(status));
  }
  return 0;
}

// Starts the command line of every value of the current user's Run key, as a logon does: one
// after the other without waiting for any. One line "PID NAME" per started program on stdout.
int Logon() {
  tq::UniqueKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS) {
    return 0;  // no Run key: nothing to start
  }
  DWORD nameCapacity = 0;
  if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &nameCapacity, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return Fail(L"cannot read the Run key");
  }
  int result = 0;
  std::vector<wchar_t> nameBuffer(nameCapacity + 1, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(nameBuffer.size());
    if (RegEnumValueW(key.Get(), index, nameBuffer.data(), &nameLength, nullptr, nullptr, nullptr,
                      nullptr) != ERROR_SUCCESS) {
      break;
    }
    const std::wstring name(nameBuffer.data(), nameLength);
    std::wstring commandLine;
    DWORD type = 0;
    if (!ReadTextValue(key.Get(), name, commandLine, &type) || commandLine.empty()) {
      result = Fail(L"cannot start \"" + name + L"\": its value is no command line");
      continue;
    }
    std::vector<wchar_t> expanded(commandLine.begin(), commandLine.end());
    expanded.push_back(L'\0');
    if (type == REG_EXPAND_SZ) {
      expanded.assign(32768, L'\0');
      if (ExpandEnvironmentStringsW(commandLine.c_str(), expanded.data(),
                                    static_cast<DWORD>(expanded.size())) == 0) {
        result = Fail(L"cannot start \"" + name + L"\": " + commandLine, GetLastError());
        continue;
      }
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, expanded.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      result = Fail(L"cannot start \"" + name + L"\": " + commandLine, GetLastError());
      continue;
    }
    tq::UniqueKernelHandle thread(process.hThread);
    tq::UniqueKernelHandle handle(process.hProcess);
    std::printf("%lu %s\n", static_cast<unsigned long>(process.dwProcessId), Utf8(name).c_str());
  }
  std::fflush(stdout);
  return result;
}
// --- ink ordering --------------------------------------------------------------------------------

// Creates the ink-order URL key of DRIVER with its address as default value, or deletes it; a key
// that is already as wanted is no failure.
int SetInkOrder(bool on, const std::wstring& driver) {
  const std::wstring path = kInkOrderStart + driver + kInkOrderEnd;
  if (!on) {
    const LSTATUS status = RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      return Fail(L"cannot delete HKLM\\" + path, static_cast<DWORD>(status));
    }
    return 0;
  }
  tq::UniqueKey key;
  LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, key.Put(), nullptr);
  if (status == ERROR_SUCCESS) {
    const std::wstring address = kInkOrderAddress;
    status = RegSetValueExW(key.Get(), nullptr, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(address.c_str()),
                            static_cast<DWORD>((address.size() + 1) * sizeof(wchar_t)));
  }
  if (status != ERROR_SUCCESS) {
    return Fail(L"cannot write HKLM\\" + path, static_cast<DWORD>(status));
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.empty()) {
    return Usage();
  }
  const std::wstring command = args.front();
  args.erase(args.begin());
  if (command == L"driver" && args.empty()) {
    return InstallSampleDriver();
  }
  if (command == L"driver" && args.size() >= 2) {
    return InstallOtherDriver(args);
  }
  if (command == L"printer" && args.size() >= 2 && args.size() <= 4) {
    return InstallPrinter(args[0], args[1], args.size() >= 3 ? args[2] : std::wstring(),
                          args.size() == 4 ? args[3] : std::wstring(kSampleDriver));
  }
  if (command == L"remove" && args.size() == 1) {
    return UninstallPrinter(args[0]);
  }
  if (command == L"rename" && args.size() == 2) {
    return RenamePrinter(args[0], args[1]);
  }
  if (command == L"mask" && args.size() == 2 && (args[1] == L"0" || args[1] == L"1")) {
    return MaskPrinter(args[0], args[1] == L"1" ? 1 : 0);
  }
  if (command == L"autostart" &&
      (args.size() == 1 || (args.size() == 2 && (args[1] == L"HKCU" || args[1] == L"HKLM")))) {
    return WriteAutostart(args[0], args.size() == 2 ? args[1] : std::wstring(L"HKCU"));
  }
  if (command == L"logon" && args.empty()) {
    return Logon();
  }
  if (command == L"inkorder" && (args.size() == 1 || args.size() == 2) &&
      (args[0] == L"on" || args[0] == L"off")) {
    return SetInkOrder(args[0] == L"on", args.size() == 2 ? args[1] : std::wstring(kSampleDriver));
  }
  return Usage();
}
