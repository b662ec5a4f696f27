// kitinstall: registers the sample driver package with the print spooler and adds, removes and
// masks printers that use it, the way a driver's installer would. Used by the tests and the demo.
//
//   kitinstall driver                            the sample driver: every file of this program's
//                                                folder but the program itself
//   kitinstall driver NAME DATAFILE [FILE...]    another driver (test variants): the sample
//                                                driver file, DATAFILE and the FILEs given
//   kitinstall printer NAME PORT [MODEL [DRIVER]]
//   kitinstall remove NAME
//   kitinstall mask NAME 0|1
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

// Used in two places: the name that "driver" without arguments registers, and the driver a printer
// gets when "printer" names none.
constexpr wchar_t kSampleDriver[] = L"TOLVA KX Sample Driver";
// Looked up in the package folder without regard to letter case. Both forms of "driver" need it,
// and RegisterDriver enters it as driver file and configuration file alike.
constexpr wchar_t kDriverFile[] = L"TQKXDRV.DLL";
constexpr wchar_t kDataFile[] = L"TQKXDATA.INI";
constexpr wchar_t kPrintProcessor[] = L"WinPrint";
constexpr wchar_t kDataType[] = L"RAW";
// Printer data written by "printer" when a model is given; nothing in the tray program needs it,
// it only records what the printer was installed as.
constexpr wchar_t kModelValue[] = L"ModelID";
constexpr wchar_t kMaskValue[] = L"KVXSetting";

// Converts in two calls, the first only to learn the size. Empty text returns early because
// WideCharToMultiByte treats a length of 0 as an error. The length is passed explicitly, so no
// terminator is counted in the result.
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
  // Returning the exit code here lets every caller end with "return Fail(...)".
  return 1;
}

// Returns 2, so that a caller can tell a bad command line from a failed operation, which gives 1.
int Usage() {
  std::fprintf(stderr,
               "kitinstall: usage: driver [NAME DATAFILE [FILE...]] | printer NAME PORT [MODEL "
               "[DRIVER]] | remove NAME | mask NAME 0|1\n");
  return 2;
}

// Cuts after the last separator of either kind: "C:\kit\A.DLL" gives "A.DLL", and a bare "A.DLL"
// comes back unchanged.
std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The result carries no trailing separator, so callers add their own before a file name. A path
// without any separator gives an empty string.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Compares ordinally and ignores case, as file names on Windows are matched; -1 tells the call
// that both strings end at their terminator.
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
    // A truncated path is reported with a length equal to the buffer size, so only a smaller
    // length proves that the path is whole. Otherwise the buffer doubles, from 260 to 520 and so
    // on, and the call is repeated.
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
    // Skipping directories also drops the "." and ".." entries that the search pattern brings up.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      files.push_back(folder + L"\\" + found.cFileName);
    }
  } while (FindNextFileW(find.Get(), &found));
  // All entries share the same folder prefix, so sorting the full paths orders them by file name.
  std::sort(files.begin(), files.end());
  return files;
}

// The spooler takes a driver's files from its driver directory.
std::wstring SpoolerDriverDirectory() {
  DWORD needed = 0;
  // This call has no buffer and is expected to fail; only the byte count it leaves in needed
  // matters.
  GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed);
  if (needed == 0) {
    return {};
  }
  // The extra zeroed character guarantees a terminator for the conversion to a string below.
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
  // The strings these records point to lie in the same buffer, so it must live until the loop is
  // done. FolderOf returns its own string, which outlives it.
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
    // FALSE lets the copy overwrite an existing file, which both a repeated registration and a
    // refresh rely on. The first failure ends the loop; files copied before it stay in place.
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
  // The one list serves both copies: into the spooler's directory now, and into the installed
  // driver's folder if the driver turns out to exist.
  std::vector<std::wstring> all{driverFile, dataFile};
  all.insert(all.end(), others.begin(), others.end());
  std::wstring failed;
  if (!CopyInto(all, spoolDir, failed)) {
    return Fail(L"cannot copy " + failed + L" to " + spoolDir, GetLastError());
  }

  // The registration names the copies in the spooler's directory, not the source files, so the
  // copying has to come first.
  const std::wstring driverPath = spoolDir + L"\\" + FileNameOf(driverFile);
  const std::wstring dataPath = spoolDir + L"\\" + FileNameOf(dataFile);
  std::wstring dependent;  // MULTI_SZ
  for (const std::wstring& file : others) {
    dependent += spoolDir + L"\\" + FileNameOf(file);
    dependent += L'\0';
  }
  // The list ends with an empty string: files a and b give "a\0b\0\0". Without dependent files
  // this is the only character, and the terminator of c_str() supplies the second zero.
  dependent += L'\0';

  // Members not set below stay null. The others borrow the local strings, which therefore must not
  // change or go away before AddPrinterDriverW returns.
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
  // Saved at once, because later system calls may replace the thread's last error.
  const DWORD error = GetLastError();
  if (error != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) {
    return Fail(L"the spooler refuses driver \"" + name + L"\"", error);
  }
  const std::wstring installed = InstalledDriverFolder(name);
  if (installed.empty()) {
    // No error code is passed, so the message appears without the "(error N)" suffix.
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
    // The installer lies in the same folder as the package and must not be registered as one of
    // the driver's files.
    if (SameName(name, FileNameOf(self))) {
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
  // Both files are required, while the list of dependent files may be empty.
  if (driverFile.empty() || dataFile.empty()) {
    return Fail(L"the package folder " + folder + L" lacks TQKXDRV.DLL or TQKXDATA.INI");
  }
  return RegisterDriver(kSampleDriver, driverFile, dataFile, others);
}

std::wstring FullPath(const std::wstring& path) {
  // With a size of 0 the call returns the characters needed, terminator included. The second call
  // returns the length without it, so a result that reaches the buffer size means the path did not
  // fit.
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

// Expects at least a name and a data file, which wmain checks; files.front() below depends on
// that.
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
    // Every path is checked before RegisterDriver copies anything, so a mistyped name leaves the
    // spooler's directory untouched.
    if (full.empty() || GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
      return Fail(L"no such file: " + args[i]);
    }
    files.push_back(full);
  }
  // This must be a copy, since the erase that follows would leave a reference pointing at a
  // different element or none.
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
    // The size is in bytes and includes the terminator: a model of four characters gives (4 + 1) *
    // 2 = 10.
    const DWORD size = static_cast<DWORD>((model.size() + 1) * sizeof(wchar_t));
    const DWORD error =
        SetPrinterDataW(printer.Get(), const_cast<wchar_t*>(kModelValue), REG_SZ,
                        reinterpret_cast<BYTE*>(const_cast<wchar_t*>(model.c_str())), size);
    // SetPrinterDataW returns its error code directly, so GetLastError is not asked here.
    if (error != ERROR_SUCCESS) {
      return Fail(L"cannot record the model of \"" + name + L"\"", error);
    }
  }
  return 0;
}

bool OpenForAdministration(const std::wstring& name, tq::UniquePrinter& printer) {
  // Deleting a printer and writing its data need more than the access a plain open asks for, so
  // full access is requested explicitly.
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  return OpenPrinterW(const_cast<wchar_t*>(name.c_str()), printer.Put(), &defaults) != FALSE &&
         printer;
}

int UninstallPrinter(const std::wstring& name) {
  tq::UniquePrinter printer;
  if (!OpenForAdministration(name, printer)) {
    return Fail(L"no printer \"" + name + L"\"", GetLastError());
  }
  if (!DeletePrinter(printer.Get())) {
    return Fail(L"cannot delete printer \"" + name + L"\"", GetLastError());
  }
  return 0;
}

// The value goes to the spooler as the four bytes of a REG_DWORD; wmain lets only 0 or 1 through.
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.empty()) {
    return Usage();
  }
  // Copied before the erase, which leaves args holding only the command's own arguments for the
  // count checks below.
  const std::wstring command = args.front();
  args.erase(args.begin());
  if (command == L"driver" && args.empty()) {
    return InstallSampleDriver();
  }
  // The number of arguments picks the form: none means the sample driver, two or more another one.
  // A name without a data file matches neither and ends in Usage.
  if (command == L"driver" && args.size() >= 2) {
    return InstallOtherDriver(args);
  }
  if (command == L"printer" && args.size() >= 2 && args.size() <= 4) {
    // "printer P LPT1:" yields an empty model, so no model value is written, and the sample
    // driver. A driver can be named only after a model, though that may be an empty argument.
    return InstallPrinter(args[0], args[1], args.size() >= 3 ? args[2] : std::wstring(),
                          args.size() == 4 ? args[3] : std::wstring(kSampleDriver));
  }
  if (command == L"remove" && args.size() == 1) {
    return UninstallPrinter(args[0]);
  }
  // The text must be exactly "0" or "1"; something like "01" falls through to Usage.
  if (command == L"mask" && args.size() == 2 && (args[1] == L"0" || args[1] == L"1")) {
    return MaskPrinter(args[0], args[1] == L"1" ? 1 : 0);
  }
  return Usage();
}
