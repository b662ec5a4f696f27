/*
 * Gives the Windows tests real system lookups and lets them set up drivers and printers in the
 * local spooler. A driver is registered from two files written into the spooler's source
 * directory, and a printer can then be added for it by name. Installing and adding both remove an
 * earlier entry of the same name first, so a case can start after one that left things behind. A
 * printer should be deleted before its driver, since the spooler refuses to remove a driver in
 * use.
 */
#include "test_driver_win.h"

#include <windows.h>
#include <winspool.h>

#include <memory>
#include <vector>

#include "base/system_info_win.h"
#include "base/temp_folder_win.h"
#include "base/wide_text_win.h"
#include "driver/profile_sources_win.h"
#include "setupdata/setup_data_query.h"
#include "setupdata/spooler_driver_info_win.h"

namespace tqtest {

const tq::ProfileSources& RealProfileSources() {
  // Both objects are function-local statics: they are built on the first call, and the returned
  // reference stays valid for later callers.
  static const CSetupDataQuery query(tq::CurrentSystemInfo(), tq::SpoolerDriverInfo());
  static const tq::ProfileSources sources{query, tq::SystemDriverFiles()};
  return sources;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  // Share mode 0 makes this fail while another handle has the file open for reading or writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A write cut short counts as a failure too.
  return ok && written == bytes.size();
}

std::wstring TempDirectory() {
  return std::wstring(tq::AsWide(tq::TempFolder()));
}

std::wstring MakeScratchDirectory(const std::wstring& name) {
  // The name is appended directly because the temporary folder's path already ends in a backslash.
  const std::wstring dir = TempDirectory() + name;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // Only files directly in the folder are deleted. The test also passes over the "." and ".."
      // entries.
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW((dir + L"\\" + entry.cFileName).c_str());
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  // Fails harmlessly when the folder already exists, so the result is not looked at.
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

std::wstring InstalledDriverDirectory(const std::wstring& driverName) {
  DWORD needed = 0;
  DWORD count = 0;
  // This first call only asks for the size. The buffer must hold the structures and also the
  // strings they point to, and needed stays 0 when no driver is installed.
  EnumPrinterDriversW(nullptr, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 ||
      !EnumPrinterDriversW(nullptr, nullptr, 2, buffer.data(), needed, &needed, &count)) {
    return {};
  }
  const auto* drivers = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    // The comparison is exact, including case.
    if (drivers[i].pName != nullptr && driverName == drivers[i].pName &&
        drivers[i].pDriverPath != nullptr) {
      const std::wstring path = drivers[i].pDriverPath;
      // Drops the file name: C:\drivers\3\ABCDRV.DLL gives C:\drivers\3.
      const size_t slash = path.rfind(L'\\');
      return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    }
  }
  return {};
}

bool InstallTestDriver(const std::wstring& driverName, const std::wstring& fileStem,
                       const std::string& dataFileSectionLines) {
  // The result is ignored, because removal also fails when no such driver is registered.
  RemoveTestDriver(driverName);
  // The spooler takes a new driver's files from its printer-driver directory and copies them into
  // the directory of the driver version.
  wchar_t source[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(source),
                                  sizeof source, &needed)) {
    return false;
  }
  std::wstring driverFile = std::wstring(source) + L"\\" + fileStem + L"DRV.DLL";
  std::wstring dataFile = std::wstring(source) + L"\\" + fileStem + L"DATA.INI";
  // The driver file is a placeholder that does not load as a module: the spooler then has no
  // driver code to call when printers are added, and the lookups under test never load it.
  if (!WriteFileBytes(driverFile, "placeholder driver file of the tests\r\n") ||
      !WriteFileBytes(dataFile,
                      "[User Mode Printer Driver Information]\r\n" + dataFileSectionLines)) {
    return false;
  }
  // The spooler structures take non-const pointers, so the name is copied into a string that
  // outlives the call.
  std::wstring name = driverName;
  DRIVER_INFO_3W info = {};
  info.cVersion = 3;
  info.pName = name.data();
  info.pDriverPath = driverFile.data();
  info.pDataFile = dataFile.data();
  // The placeholder also serves as the configuration file, which keeps the registration to two
  // files.
  info.pConfigFile = driverFile.data();
  // Every file is copied, also over an older copy left by a previous case.
  return AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info), APD_COPY_ALL_FILES) !=
         FALSE;
}

bool RemoveTestDriver(const std::wstring& driverName) {
  std::wstring name = driverName;
  // Takes away the registration only; the driver's files stay on disk.
  return DeletePrinterDriverW(nullptr, nullptr, name.data()) != FALSE;
}

bool AddTestPrinter(const std::wstring& printerName, const std::wstring& driverName,
                    const std::wstring& port) {
  DeleteTestPrinter(printerName);
  std::wstring printer = printerName;
  std::wstring driver = driverName;
  std::wstring portName = port;
  std::wstring processor = L"WinPrint";
  std::wstring dataType = L"RAW";
  PRINTER_INFO_2W info = {};
  info.pPrinterName = printer.data();
  info.pDriverName = driver.data();
  info.pPortName = portName.data();
  info.pPrintProcessor = processor.data();
  info.pDatatype = dataType.data();
  HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (handle == nullptr) {
    return false;
  }
  // Closes just the handle; the printer stays until DeleteTestPrinter is called.
  ClosePrinter(handle);
  return true;
}

bool DeleteTestPrinter(const std::wstring& printerName) {
  std::wstring name = printerName;
  // Deleting needs more than the default access, so full rights are requested when the printer is
  // opened.
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name.data(), &handle, &defaults)) {
    return false;
  }
  const BOOL deleted = DeletePrinter(handle);
  ClosePrinter(handle);
  return deleted != FALSE;
}

bool ClearPrintProcessor(const std::wstring& printerName) {
  std::wstring name = printerName;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name.data(), &handle, &defaults)) {
    return false;
  }
  DWORD needed = 0;
  // Asks for the size first, as in InstalledDriverDirectory; needed left at 0 means there is
  // nothing to rewrite and the result is false.
  GetPrinterW(handle, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  bool cleared = false;
  if (needed > 0 && GetPrinterW(handle, 2, buffer.data(), needed, &needed)) {
    // The information is changed in place and handed back, so the other fields go back to the
    // spooler as they were read.
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    // An empty string, not a null pointer, is what gets stored; it must live until SetPrinterW
    // returns.
    std::wstring none;
    info->pPrintProcessor = none.data();
    info->pSecurityDescriptor = nullptr;  // left as it is
    cleared = SetPrinterW(handle, 2, buffer.data(), 0) != FALSE;
  }
  ClosePrinter(handle);
  return cleared;
}

}  // namespace tqtest
