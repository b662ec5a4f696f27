// The kit's installer against the real spooler: the sample driver, printers that use it, their
// mask value, a second driver for tests, and the command lines it refuses.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kit_support_win.h"

namespace {

// Runs kitinstall.exe as a separate process and then asks the spooler and the file system what
// came of it, so the checks rest on the installed state as well as the exit code. The fixture
// registers the sample driver once before the tests, because a printer added without a driver
// argument uses it. Each test then builds a command line, runs it and reads the result back
// through FindDriver, the winspool calls or ReadAll. The tests change the machine's real driver
// and printer lists.
constexpr wchar_t kSampleDriver[] = L"TOLVA KX Sample Driver";

struct DriverRecord {
  std::wstring dataFile;
  std::wstring driverPath;
  std::vector<std::wstring> dependentFiles;
};

// Fills the record from the installed driver whose name matches exactly, case included. Returns
// false with the record untouched when there is none. dependentFiles is appended to, so pass a
// fresh record.
bool FindDriver(const std::wstring& name, DriverRecord& record) {
  DWORD needed = 0;
  DWORD count = 0;
  // With no buffer this call only reports the bytes needed; zero means there is nothing to list.
  EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed, 0);
  if (needed == 0 ||
      !EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) {
    return false;
  }
  const auto* drivers = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (drivers[i].pName == nullptr || name != drivers[i].pName) {
      continue;
    }
    // The strings lie inside the local buffer, so they are copied before it goes.
    record.dataFile = drivers[i].pDataFile ? drivers[i].pDataFile : L"";
    record.driverPath = drivers[i].pDriverPath ? drivers[i].pDriverPath : L"";
    // Walks a MULTI_SZ: in "A\0B\0\0" each step skips one name and its terminator, and the empty
    // string ends the list.
    for (const wchar_t* file = drivers[i].pDependentFiles; file != nullptr && *file != L'\0';
         file += wcslen(file) + 1) {
      record.dependentFiles.emplace_back(file);
    }
    return true;
  }
  return false;
}

// Without a backslash, npos + 1 wraps to 0 and the whole path comes back.
std::wstring FileNameOf(const std::wstring& path) {
  return path.substr(path.find_last_of(L'\\') + 1);
}

std::wstring FolderOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L'\\'));
}

bool HasFileNamed(const std::vector<std::wstring>& paths, const std::wstring& name) {
  for (const std::wstring& path : paths) {
    // Compares without regard to case, as Windows file names do.
    if (CompareStringOrdinal(FileNameOf(path).c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL) {
      return true;
    }
  }
  return false;
}

// Binary mode keeps line ends exact for comparison. A file that cannot be opened reads as empty.
std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes on return, so the installer started next sees the full text.
void WriteAll(const std::wstring& path, const std::string& text) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << text;
}

std::wstring TempFolder() {
  wchar_t buffer[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, buffer);
  std::wstring folder = std::wstring(buffer) + L"kitinstall_test";
  // Failure is ignored, since the folder may be left from an earlier run.
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// Returns the exit code itself, for tests that must tell 1 from 2. Arguments are passed on as
// written, so callers quote names with spaces.
int RunInstaller(const std::wstring& arguments) {
  return tqtest::RunProcess(L"\"" + tqtest::KitDir() + L"\\kitinstall.exe\" " + arguments);
}

class KitInstall : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(tqtest::RunKitInstall(L"driver")); }
};

TEST_F(KitInstall, RegistersTheSampleDriverWithEveryPackageFile) {
  // A second run is harmless.
  ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));

  DriverRecord driver;
  ASSERT_TRUE(FindDriver(kSampleDriver, driver));
  EXPECT_EQ(FileNameOf(driver.driverPath), L"TQKXDRV.DLL");
  EXPECT_EQ(FileNameOf(driver.dataFile), L"TQKXDATA.INI");
  EXPECT_TRUE(HasFileNamed(driver.dependentFiles, L"TQKXSETUP.INF"));
  EXPECT_FALSE(HasFileNamed(driver.dependentFiles, L"kitinstall.exe"));
  // The files are in the driver's own folder, identical to the package's.
  const std::wstring folder = FolderOf(driver.driverPath);
  for (const wchar_t* name : {L"TQKXDATA.INI", L"TQKXSETUP.INF"}) {
    const std::string installed = ReadAll(folder + L"\\" + name);
    // Two missing files would both read as empty and compare equal, so emptiness is ruled out
    // first.
    EXPECT_FALSE(installed.empty()) << name;
    EXPECT_EQ(installed, ReadAll(tqtest::KitDir() + L"\\" + name)) << name;
  }
}

TEST_F(KitInstall, AddsMasksAndRemovesAPrinter) {
  const std::wstring name = L"KX Installer Printer";
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + name + L"\" LPT1: KX-2000"));

  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr));
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed, 0);
  ASSERT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed));
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  EXPECT_STREQ(info->pDriverName, kSampleDriver);
  EXPECT_STREQ(info->pPortName, L"LPT1:");
  EXPECT_STREQ(info->pPrintProcessor, L"WinPrint");

  wchar_t model[32] = {};
  DWORD type = 0;
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<wchar_t*>(L"ModelID"), &type,
                            reinterpret_cast<BYTE*>(model), sizeof model, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_STREQ(model, L"KX-2000");

  for (DWORD wanted : {1u, 0u}) {
    ASSERT_TRUE(tqtest::RunKitInstall(L"mask \"" + name + L"\" " + std::to_wstring(wanted)));
    // Starts at a value the installer never writes, so a read that stores nothing cannot pass for
    // 1 or 0.
    DWORD value = 99;
    EXPECT_EQ(GetPrinterDataW(printer, const_cast<wchar_t*>(L"KVXSetting"), &type,
                              reinterpret_cast<BYTE*>(&value), sizeof value, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(value, wanted);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  }
  // Closed before the removal, so that this test holds no handle to the printer it deletes.
  ClosePrinter(printer);

  ASSERT_TRUE(tqtest::RunKitInstall(L"remove \"" + name + L"\""));
  printer = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr));
}

TEST_F(KitInstall, RegistersAnotherDriverAndRefreshesItsFiles) {
  const std::wstring folder = TempFolder();
  const std::wstring data = folder + L"\\TQKXKITT.INI";
  const std::wstring extra = folder + L"\\TQKXKITT.INF";
  WriteAll(data, "[User Mode Printer Driver Information]\r\nSADatI=TQKXKITT.INF\r\n");
  WriteAll(extra, "first");
  const std::wstring command =
      L"driver \"TOLVA KX Kit Test Driver\" \"" + data + L"\" \"" + extra + L"\"";
  ASSERT_TRUE(tqtest::RunKitInstall(command));

  DriverRecord driver;
  ASSERT_TRUE(FindDriver(L"TOLVA KX Kit Test Driver", driver));
  EXPECT_EQ(FileNameOf(driver.dataFile), L"TQKXKITT.INI");
  // Only the data file and the extra file are given; the driver file still comes from the package
  // folder.
  EXPECT_EQ(FileNameOf(driver.driverPath), L"TQKXDRV.DLL");
  EXPECT_TRUE(HasFileNamed(driver.dependentFiles, L"TQKXKITT.INF"));
  const std::wstring installed = FolderOf(driver.driverPath) + L"\\TQKXKITT.INF";
  EXPECT_EQ(ReadAll(installed), "first");

  WriteAll(extra, "second");
  ASSERT_TRUE(tqtest::RunKitInstall(command));
  // The same path is read again: registering an installed driver must replace its files, not just
  // succeed.
  EXPECT_EQ(ReadAll(installed), "second");

  // A printer can use it.
  ASSERT_TRUE(
      tqtest::RunKitInstall(L"printer \"KX Kit Test Printer\" LPT2: \"\" \"TOLVA KX Kit Test "
                            L"Driver\""));
  EXPECT_TRUE(tqtest::RunKitInstall(L"remove \"KX Kit Test Printer\""));
}

TEST_F(KitInstall, RefusesWhatItCannotDo) {
  struct Case {
    const wchar_t* arguments;
    int exitCode;
  };
  // Code 2 means wmain matched no command form, code 1 that a well-formed command failed. Hence
  // mask "KX Nobody" 2 gives 2, as the value is checked before the printer is looked up, while
  // mask "KX Nobody" 1 gives 1.
  const Case cases[] = {
      {L"", 2},
      {L"bogus", 2},
      {L"driver OnlyAName", 2},
      {L"printer OnlyAName", 2},
      {L"mask \"KX Nobody\" 2", 2},
      {L"remove", 2},
      {L"driver \"TOLVA KX Missing\" Z:\\no\\such\\file.ini", 1},
      {L"printer \"KX Orphan\" LPT1: KX-1000 \"TOLVA No Such Driver\"", 1},
      {L"remove \"KX Nobody\"", 1},
      {L"mask \"KX Nobody\" 1", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunInstaller(c.arguments), c.exitCode)
        << "kitinstall " << std::string(c.arguments, c.arguments + wcslen(c.arguments));
  }
  HANDLE printer = nullptr;
  // The refused printer command must leave no printer behind.
  EXPECT_FALSE(OpenPrinterW(const_cast<wchar_t*>(L"KX Orphan"), &printer, nullptr));
}

}  // namespace
