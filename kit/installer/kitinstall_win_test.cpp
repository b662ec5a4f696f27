// The kit's installer against the real spooler and registry: the sample driver, printers that use
// it, their mask value, a second driver for tests, autostarts and the logon that starts them, the
// ink-order key, and the command lines it refuses.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_handle_win.h"
#include "kit_record_win.h"
#include "kit_support_win.h"
#include "process_start_win.h"

namespace {

// FindDriver compares this name exactly, case included, and it is the 22 characters that the
// command files declare as /D22.
constexpr wchar_t kSampleDriver[] = L"TOLVA KX Sample Driver";
constexpr wchar_t kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Autostart must point the Run value at this path, and the file there must have the same bytes as
// the package's trayicon.exe.
constexpr wchar_t kInstalledTray[] = L"C:\\TOLVA\\KVX3\\trayicon.exe";

// Holds copies of the strings, because the pointers in DRIVER_INFO_3W lead into a buffer that ends
// with FindDriver.
struct DriverRecord {
  std::wstring dataFile;
  std::wstring driverPath;
  std::vector<std::wstring> dependentFiles;
};

// Searches the drivers of the current environment and returns false both when the list cannot be
// read and when no name matches. Dependent files are appended to the record, so pass a fresh one.
bool FindDriver(const std::wstring& name, DriverRecord& record) {
  DWORD needed = 0;
  DWORD count = 0;
  // The call with no buffer is expected to fail and only reports the size needed; a size of zero
  // means there is nothing to list.
  EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed, 0);
  if (needed == 0 ||
      !EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) {
    return false;
  }
  // The buffer starts with an array of count structures, and the strings they point to lie in the
  // same buffer, so it must outlive the loop.
  const auto* drivers = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (drivers[i].pName == nullptr || name != drivers[i].pName) {
      continue;
    }
    record.dataFile = drivers[i].pDataFile ? drivers[i].pDataFile : L"";
    record.driverPath = drivers[i].pDriverPath ? drivers[i].pDriverPath : L"";
    // The list is a run of terminated strings closed by an empty one. For "A.DLL", "B.INF" the
    // pointer moves 6 characters each time and stops at the empty string; a driver without
    // dependent files may have a null pointer here.
    for (const wchar_t* file = drivers[i].pDependentFiles; file != nullptr && *file != L'\0';
         file += wcslen(file) + 1) {
      record.dependentFiles.emplace_back(file);
    }
    return true;
  }
  return false;
}

// Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so a bare file name comes
// back whole.
std::wstring FileNameOf(const std::wstring& path) {
  return path.substr(path.find_last_of(L'\\') + 1);
}

// The result has no trailing backslash, so callers add one before a file name. A path without any
// backslash comes back unchanged.
std::wstring FolderOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L'\\'));
}

bool HasFileNamed(const std::vector<std::wstring>& paths, const std::wstring& name) {
  for (const std::wstring& path : paths) {
    // Windows file names ignore case, so the comparison does too: "tqkxsetup.inf" would match
    // "TQKXSETUP.INF".
    if (CompareStringOrdinal(FileNameOf(path).c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL) {
      return true;
    }
  }
  return false;
}

// A file that cannot be opened reads as an empty string, so two missing files would compare equal.
// Tests that compare an installed file with the package's therefore check first that it is not
// empty.
std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps each \r\n as given instead of turning it into \r\r\n, and truncation lets a
// test replace a file's content under the same name.
void WriteAll(const std::wstring& path, const std::string& text) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << text;
}

// GetTempPathW ends its result with a backslash, so the name is appended directly. The result of
// CreateDirectoryW is ignored because the folder may remain from an earlier run.
std::wstring TempFolder() {
  wchar_t buffer[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, buffer);
  std::wstring folder = std::wstring(buffer) + L"kitinstall_test";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// Keeps the trailing backslash, which is why the autostart test adds one to FolderOf(file) before
// comparing.
std::wstring TempPath() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  return std::wstring(buffer, length);
}

// The folder of the running test program, where the logon tests look for kitrecordcmd.exe.
std::wstring OwnFolder() {
  wchar_t buffer[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return FolderOf(buffer);
}

// Returns false, with data untouched, when the value is missing, has another type or does not fit
// the buffer.
bool ReadRunValue(HKEY root, const std::wstring& name, std::wstring& data) {
  wchar_t buffer[1024] = {};
  DWORD size = sizeof buffer - sizeof(wchar_t);
  if (RegGetValueW(root, kRunKey, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  data = buffer;
  return true;
}

// The registry counts bytes, terminator included: "ab" is stored as (2 + 1) * 2 = 6 bytes.
// ASSERT_EQ needs a void function and, on failure, returns from this helper only, not from the
// test that called it.
void SetRunValue(const std::wstring& name, const std::wstring& data, DWORD type = REG_SZ) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), type, data.c_str(),
                            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The files "TQC*.tmp" of a folder.
std::vector<std::wstring> CommandFilesIn(const std::wstring& folder) {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW found = {};
  HANDLE find = FindFirstFileW((folder + L"\\TQC*.tmp").c_str(), &found);
  // Finding no match also gives INVALID_HANDLE_VALUE, so a folder without command files yields an
  // empty list and there is no handle to close.
  if (find == INVALID_HANDLE_VALUE) {
    return files;
  }
  // FindFirstFileW has already filled in the first match, so it is stored before FindNextFileW is
  // asked for another.
  do {
    files.emplace_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return files;
}

// UTF-16 LE bytes as text, a byte-order mark included.
std::wstring DecodeUtf16(const std::string& bytes) {
  std::wstring text;
  // Testing i + 1 keeps the pair inside the string, also for an empty one, and drops an odd last
  // byte. The caller checks for an even size itself.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first: 2F 00 50 00 becomes "/P". Without the unsigned casts a byte from
    // 0x80 up could be sign-extended, and E9 00 would become FFE9 instead of 00E9.
    text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return text;
}

std::string Narrow(const std::wstring& text) {
  return tqkit::ToUtf8(text);
}

struct Captured {
  // Stays -1 when the pipes or the process cannot be created, which matches none of the exit codes
  // 0, 1 and 2 the tests expect.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Reading ends when ReadFile fails because the last write handle is closed, so the caller must
// close its own write ends before calling this.
std::string Drain(HANDLE pipe) {
  std::string text;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &read, nullptr) && read > 0) {
    text.append(chunk, read);
  }
  return text;
}

// Runs the installer with its standard output and error captured.
Captured RunInstallerCaptured(const std::wstring& arguments) {
  Captured result;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    return result;
  }
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  std::wstring line = L"\"" + tqtest::KitDir() + L"\\kitinstall.exe\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process = {};
  const bool started = tqtest::CreateProcessRetried(line, true, 0, startup, process);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (started) {
    result.out = Drain(outRead);
    result.err = Drain(errRead);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    result.exitCode = static_cast<int>(exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(outRead);
  CloseHandle(errRead);
  return result;
}

// "PID NAME" lines of "kitinstall logon", by name.
std::map<std::string, std::string> StartedByName(const std::string& out) {
  std::map<std::string, std::string> started;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // getline strips only \n, so a \r from a Windows line end would otherwise become part of the
    // name.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // Only the first blank separates, because names contain blanks themselves: "1234 KX Logon One"
    // is stored as "1234" under "KX Logon One". A line without a blank is skipped, and a repeated
    // name keeps its last id.
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) {
      started[line.substr(blank + 1)] = line.substr(0, blank);
    }
  }
  return started;
}

// The "cmdline" records of kitrecordcmd, once COUNT of them are there (ten seconds at most).
std::vector<std::vector<std::wstring>> WaitForCommandLines(size_t count) {
  std::vector<std::vector<std::wstring>> lines;
  // The first try does not sleep, so 100 tries wait at most 99 * 100 ms = 9.9 seconds. On timeout
  // the shorter list is returned, and callers must check its size.
  for (int tries = 0; tries < 100 && lines.size() < count; ++tries) {
    if (tries > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The list is rebuilt on each pass, so a record seen in two passes is not counted twice.
    lines.clear();
    for (const auto& record : tqkit::ReadRecords()) {
      // A usable record has three fields: the kind, the process id and the command line, which the
      // logon tests read as line[1] and line[2].
      if (record.size() == 3 && record[0] == L"cmdline") {
        lines.push_back(record);
      }
    }
  }
  return lines;
}

// Returns the exit code itself, so that a test can tell 1 from 2, where RunKitInstall is used as a
// plain success check.
int RunInstaller(const std::wstring& arguments) {
  return tqtest::RunProcess(L"\"" + tqtest::KitDir() + L"\\kitinstall.exe\" " + arguments);
}

class KitInstall : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so each test can count on the sample driver,
  // even when run alone through a filter.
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
  EXPECT_FALSE(HasFileNamed(driver.dependentFiles, L"trayicon.exe"));
  // The files are in the driver's own folder, identical to the package's: among them the programs
  // and the utility module that the setup data places there.
  const std::wstring folder = FolderOf(driver.driverPath);
  for (const wchar_t* name : {L"TQKXDATA.INI", L"TQKXSETUP.INF", L"TQLAUNCH.EXE", L"TQCOMP.EXE",
                              L"TQDRVUPD.EXE", L"TQUTIL.DLL"}) {
    const std::string installed = ReadAll(folder + L"\\" + name);
    // Checked before the comparison because ReadAll gives an empty string for a missing file, and
    // two missing files would be equal.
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
  // Asks only for the size; the structure and the strings it points to then share the buffer,
  // which must stay alive while info is used.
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

  // Writing 1 and then 0 shows that the value can be set and also cleared again, through the
  // printer handle that is already open.
  for (DWORD wanted : {1u, 0u}) {
    ASSERT_TRUE(tqtest::RunKitInstall(L"mask \"" + name + L"\" " + std::to_wstring(wanted)));
    // Starts at a value that is neither 1 nor 0, so a read that stored nothing cannot pass for the
    // wanted one.
    DWORD value = 99;
    EXPECT_EQ(GetPrinterDataW(printer, const_cast<wchar_t*>(L"KVXSetting"), &type,
                              reinterpret_cast<BYTE*>(&value), sizeof value, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(value, wanted);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  }
  // The test gives up its own handle before asking for the removal, so that it does not hold on to
  // the printer being deleted.
  ClosePrinter(printer);

  ASSERT_TRUE(tqtest::RunKitInstall(L"remove \"" + name + L"\""));
  printer = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr));
}

// A rename goes through the spooler, which may refuse it or, as Wine's does, accept it while the
// printer still opens only under its old name: the installer then says it failed. A rename it
// reports done left the printer under the new name alone; either way driver and port stay.
TEST_F(KitInstall, RenameIsReportedAsTheSpoolerCarriedItOut) {
  const std::wstring oldName = L"KX Installer Old Name";
  const std::wstring newName = L"KX Installer New Name";
  // Whatever the outcome, neither name stays.
  struct Removal {
    ~Removal() {
      for (const std::wstring* name : names) {
        tqtest::RunKitInstall(L"remove \"" + *name + L"\"");
      }
    }
    const std::wstring* names[2];
  } removal{{&oldName, &newName}};
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + oldName + L"\" LPT2: KX-2000"));
  const bool renamed = tqtest::RunKitInstall(L"rename \"" + oldName + L"\" \"" + newName + L"\"");
  std::printf("[ spooler  ] the rename was %s\n", renamed ? "carried out" : "refused or not kept");
  const std::wstring& kept = renamed ? newName : oldName;
  const std::wstring& gone = renamed ? oldName : newName;
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<wchar_t*>(gone.c_str()), &printer, nullptr)) << Narrow(gone);
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kept.c_str()), &printer, nullptr)) << Narrow(kept);
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed, 0);
  ASSERT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed));
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (renamed) {
    EXPECT_STREQ(info->pPrinterName, newName.c_str());
  }
  EXPECT_STREQ(info->pDriverName, kSampleDriver);
  EXPECT_STREQ(info->pPortName, L"LPT2:");
  ClosePrinter(printer);
}

TEST_F(KitInstall, RegistersAnotherDriverAndRefreshesItsFiles) {
  const std::wstring folder = TempFolder();
  const std::wstring data = folder + L"\\TQKXKITT.INI";
  const std::wstring extra = folder + L"\\TQKXKITT.INF";
  WriteAll(data, "[User Mode Printer Driver Information]\r\nSADatI=TQKXKITT.INF\r\n");
  WriteAll(extra, "first");
  // The arguments are the driver name, the data file and one further file, which must show up as a
  // dependent file. No driver module is named, yet TQKXDRV.DLL is expected as the driver path.
  const std::wstring command =
      L"driver \"TOLVA KX Kit Test Driver\" \"" + data + L"\" \"" + extra + L"\"";
  ASSERT_TRUE(tqtest::RunKitInstall(command));

  DriverRecord driver;
  ASSERT_TRUE(FindDriver(L"TOLVA KX Kit Test Driver", driver));
  EXPECT_EQ(FileNameOf(driver.dataFile), L"TQKXKITT.INI");
  EXPECT_EQ(FileNameOf(driver.driverPath), L"TQKXDRV.DLL");
  EXPECT_TRUE(HasFileNamed(driver.dependentFiles, L"TQKXKITT.INF"));
  const std::wstring installed = FolderOf(driver.driverPath) + L"\\TQKXKITT.INF";
  EXPECT_EQ(ReadAll(installed), "first");

  // Same path, new content: running the identical command again must replace the installed copy
  // rather than keep it because the driver is already registered.
  WriteAll(extra, "second");
  ASSERT_TRUE(tqtest::RunKitInstall(command));
  EXPECT_EQ(ReadAll(installed), "second");

  // A printer can use it.
  ASSERT_TRUE(
      tqtest::RunKitInstall(L"printer \"KX Kit Test Printer\" LPT2: \"\" \"TOLVA KX Kit Test "
                            L"Driver\""));
  EXPECT_TRUE(tqtest::RunKitInstall(L"remove \"KX Kit Test Printer\""));
}

// What autostart writes for a printer: the command file in the temporary folder, with the
// printer's switches at declared lengths, and the Run-key value under the root asked for that
// starts the installed tray program with it. Remove takes both away with the printer.
TEST_F(KitInstall, AutostartWritesTheCommandFileAndTheRunValueAndRemoveTakesThemAway) {
  // One printer and what autostart must leave for it. The root argument carries its own leading
  // blank because it is appended straight to the quoted name, and otherRoot is where no value may
  // appear.
  struct Case {
    const wchar_t* printer;
    const wchar_t* port;
    const wchar_t* model;
    const wchar_t* rootArgument;
    HKEY root;
    HKEY otherRoot;
    const wchar_t* fileText;
    const wchar_t* valueEnd;
  };
  // The number after each switch letter counts the characters between the outer quotes. "KX
  // Autostart User" is 2 + 1 + 9 + 1 + 4 = 17, hence /P17; in the third name the inner quotes
  // count and are not escaped, which makes 21.
  const Case cases[] = {
      {L"KX Autostart User", L"LPT1:", L"KX-2000", L"", HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
       L"/P17 \"KX Autostart User\"\r\n/D22 \"TOLVA KX Sample Driver\"\r\n/O5 \"LPT1:\"\r\n"
       L"/M7 \"KX-2000\"\r\n",
       L"\" /EF \"HKCU\""},
      {L"KX Autostart Machine", L"FILE:", L"KX-1000", L" HKLM", HKEY_LOCAL_MACHINE,
       HKEY_CURRENT_USER,
       L"/P20 \"KX Autostart Machine\"\r\n/D22 \"TOLVA KX Sample Driver\"\r\n/O5 \"FILE:\"\r\n"
       L"/M7 \"KX-1000\"\r\n",
       L"\" /EF \"HKLM\""},
      // Quotes and slashes in a name are why every value has a declared length; a printer
      // installed without a model gets no model switch.
      {L"KX \"Quoted\" / Slashed", L"LPT2:", L"", L" HKCU", HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
       L"/P21 \"KX \"Quoted\" / Slashed\"\r\n/D22 \"TOLVA KX Sample Driver\"\r\n/O5 \"LPT2:\"\r\n",
       L"\" /EF \"HKCU\""},
  };
  // The value is this start, the command file's path and valueEnd. The start takes 34 characters
  // and the end 12, so a limit of 129 leaves 83 for the path.
  const std::wstring valueStart = L"\"" + std::wstring(kInstalledTray) + L"\" /FU \"";
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.printer));
    std::wstring quoted;  // the name as one argument of a command line
    for (const wchar_t* p = c.printer; *p != L'\0'; ++p) {
      // Each quote in the name becomes \" so that the installer's command line still sees one
      // argument; the Run value and the command file are expected to hold the name or its text
      // unescaped.
      quoted += *p == L'"' ? std::wstring(L"\\\"") : std::wstring(1, *p);
    }
    quoted = L"\"" + quoted + L"\"";
    ASSERT_TRUE(
        tqtest::RunKitInstall(L"printer " + quoted + L" " + c.port + L" \"" + c.model + L"\""));
    ASSERT_TRUE(tqtest::RunKitInstall(L"autostart " + quoted + c.rootArgument));

    std::wstring value;
    ASSERT_TRUE(ReadRunValue(c.root, c.printer, value));
    std::wstring other;
    EXPECT_FALSE(ReadRunValue(c.otherRoot, c.printer, other));
    EXPECT_LE(value.size(), 129u) << Narrow(value);
    const std::wstring valueEnd = c.valueEnd;
    // Fatal because the lengths are unsigned: with a shorter value the subtraction that cuts out
    // the path below would wrap around.
    ASSERT_GT(value.size(), valueStart.size() + valueEnd.size()) << Narrow(value);
    EXPECT_EQ(value.substr(0, valueStart.size()), valueStart) << Narrow(value);
    EXPECT_EQ(value.substr(value.size() - valueEnd.size()), valueEnd) << Narrow(value);
    const std::wstring file =
        value.substr(valueStart.size(), value.size() - valueStart.size() - valueEnd.size());
    EXPECT_EQ(FolderOf(file) + L"\\", TempPath());
    EXPECT_EQ(FileNameOf(file).substr(0, 3), L"TQC");

    const std::string bytes = ReadAll(file);
    // DecodeUtf16 drops an odd last byte silently, so a stray byte has to be caught here.
    ASSERT_EQ(bytes.size() % 2, 0u);
    const std::wstring text = DecodeUtf16(bytes);
    EXPECT_EQ(text, c.fileText);  // no byte-order mark, no terminator

    // The value starts the package's own tray program.
    const std::string tray = ReadAll(kInstalledTray);
    EXPECT_FALSE(tray.empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole programs into the
    // test log.
    EXPECT_TRUE(tray == ReadAll(tqtest::KitDir() + L"\\trayicon.exe"));

    ASSERT_TRUE(tqtest::RunKitInstall(L"remove " + quoted));
    EXPECT_FALSE(ReadRunValue(c.root, c.printer, value));
    EXPECT_FALSE(Exists(file));
  }
}

TEST_F(KitInstall, AutostartAgainReplacesTheCommandFile) {
  const std::wstring name = L"KX Autostart Twice";
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + name + L"\" LPT1: KX-1000"));
  // The temporary folder may already hold command files of other printers, so the test compares
  // counts against this one instead of expecting exactly one file.
  const size_t before = CommandFilesIn(TempPath()).size();
  ASSERT_TRUE(tqtest::RunKitInstall(L"autostart \"" + name + L"\""));
  ASSERT_TRUE(tqtest::RunKitInstall(L"autostart \"" + name + L"\""));
  // Two runs add one file in total, so the second run must have removed the file of the first.
  EXPECT_EQ(CommandFilesIn(TempPath()).size(), before + 1);
  std::wstring value;
  ASSERT_TRUE(ReadRunValue(HKEY_CURRENT_USER, name, value));
  ASSERT_TRUE(tqtest::RunKitInstall(L"remove \"" + name + L"\""));
  EXPECT_EQ(CommandFilesIn(TempPath()).size(), before);
}

// With a temporary folder so deep that the value would not fit what the tray program reads,
// autostart fails and leaves neither value nor file.
TEST_F(KitInstall, AutostartRefusesAValueTooLongForTheTrayProgram) {
  const std::wstring name = L"KX Autostart Deep";
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + name + L"\" LPT1: KX-1000"));
  // The folder name alone has 100 characters, more than the 83 that a value of 129 leaves for the
  // whole path. The path is built before TMP and TEMP are changed, because TempFolder depends on
  // them.
  const std::wstring deep = TempFolder() + L"\\" + std::wstring(100, L'd');
  ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  wchar_t tmp[MAX_PATH] = {};
  wchar_t temp[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH);
  GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
  // GetTempPathW looks at TMP before TEMP; both are set, and the installer inherits them from this
  // process.
  SetEnvironmentVariableW(L"TMP", deep.c_str());
  SetEnvironmentVariableW(L"TEMP", deep.c_str());
  const Captured run = RunInstallerCaptured(L"autostart \"" + name + L"\"");
  // Restored before any check, so that a failure cannot leave later tests with the deep folder. A
  // variable that was not set before is deleted by passing null.
  SetEnvironmentVariableW(L"TMP", tmp[0] != L'\0' ? tmp : nullptr);
  SetEnvironmentVariableW(L"TEMP", temp[0] != L'\0' ? temp : nullptr);

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("at most 129"), std::string::npos) << run.err;
  std::wstring value;
  EXPECT_FALSE(ReadRunValue(HKEY_CURRENT_USER, name, value));
  EXPECT_TRUE(CommandFilesIn(deep).empty());
  EXPECT_TRUE(tqtest::RunKitInstall(L"remove \"" + name + L"\""));
}

// Logon starts the command line of every Run-key value of the user without waiting and names
// each program it started with its process id.
TEST_F(KitInstall, LogonStartsEveryRunValueOfTheUser) {
  const std::wstring recorder = L"\"" + OwnFolder() + L"\\kitrecordcmd.exe\"";
  // Records of earlier runs would be counted by WaitForCommandLines, so the file goes first.
  DeleteFileW(tqkit::RecordFilePath().c_str());
  // The installer inherits this variable, which it needs to expand the REG_EXPAND_SZ value below.
  SetEnvironmentVariableW(L"TQ_LOGON_DIR", OwnFolder().c_str());
  const std::map<std::wstring, std::wstring> values = {
      {L"KX Logon One", recorder + L" /FU \"C:\\one.tmp\" /EF \"HKCU\""},
      {L"KX Logon Two", recorder + L" second"},
  };
  for (const auto& [name, data] : values) {
    SetRunValue(name, data);
  }
  // An expandable value is expanded first.
  SetRunValue(L"KX Logon Expanded", L"\"%TQ_LOGON_DIR%\\kitrecordcmd.exe\" third", REG_EXPAND_SZ);

  const Captured run = RunInstallerCaptured(L"logon");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::map<std::string, std::string> started = StartedByName(run.out);
  // The count is exact, so the test needs a user whose Run key holds no values besides these
  // three.
  EXPECT_EQ(started.size(), 3u) << run.out;

  std::map<std::wstring, std::wstring> expected = values;
  // The recorded command line must show the folder itself, not the variable's name.
  expected[L"KX Logon Expanded"] = L"\"" + OwnFolder() + L"\\kitrecordcmd.exe\" third";
  // Logon returns without waiting for the programs, so their records may appear only after it has
  // ended.
  const auto lines = WaitForCommandLines(expected.size());
  ASSERT_EQ(lines.size(), expected.size());
  for (const auto& [name, data] : expected) {
    SCOPED_TRACE(Narrow(name));
    const auto pid = started.find(Narrow(name));
    ASSERT_NE(pid, started.end()) << run.out;
    bool recorded = false;
    for (const auto& line : lines) {
      // The process id links the two sources: logon prints it beside the value's name, and the
      // recorder stores it beside its command line. The order of the records therefore does not
      // matter.
      if (line[1] == tqkit::FromUtf8(pid->second)) {
        EXPECT_EQ(line[2], data);
        recorded = true;
      }
    }
    EXPECT_TRUE(recorded) << "no command line recorded by process " << pid->second;
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name.c_str());
  }
}

TEST_F(KitInstall, LogonReportsAValueItCannotStartAndStartsTheOthers) {
  DeleteFileW(tqkit::RecordFilePath().c_str());
  SetRunValue(L"KX Logon Missing", L"\"C:\\no\\such\\program.exe\" /FU \"x\"");
  SetRunValue(L"KX Logon Present", L"\"" + OwnFolder() + L"\\kitrecordcmd.exe\" present");

  const Captured run = RunInstallerCaptured(L"logon");
  // One failed value is enough for exit code 1, even though the other program was started.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("KX Logon Missing"), std::string::npos) << run.err;
  const std::map<std::string, std::string> started = StartedByName(run.out);
  EXPECT_EQ(started.size(), 1u) << run.out;
  EXPECT_EQ(started.count("KX Logon Present"), 1u) << run.out;
  const auto lines = WaitForCommandLines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][2], L"\"" + OwnFolder() + L"\\kitrecordcmd.exe\" present");

  RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"KX Logon Missing");
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"KX Logon Present");
}

bool KeyExists(const std::wstring& path) {
  tq::UniqueKey key;
  // Any failure to open counts as absent, a denied access as well as a missing key.
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// The ink-order URL key, whose presence shows the menu's ink-order entry: on creates it for the
// sample driver or the driver named, off deletes it; both may be repeated.
TEST_F(KitInstall, InkOrderWritesAndRemovesTheUrlKey) {
  const std::wstring sample = L"Software\\TOLVA\\TOLVA KX Sample Driver IO_URL";
  const std::wstring other = L"Software\\TOLVA\\TOLVA KX Other Driver IO_URL";
  // The steps build on each other, and each row gives the state of both keys after its command.
  // The row that adds the other driver's key must leave the sample's alone, and the next one the
  // reverse.
  const struct {
    const wchar_t* arguments;
    bool sampleKey;
    bool otherKey;
  } steps[] = {
      {L"inkorder off", false, false},
      {L"inkorder on", true, false},
      {L"inkorder on", true, false},
      {L"inkorder on \"TOLVA KX Other Driver\"", true, true},
      {L"inkorder off", false, true},
      {L"inkorder off", false, true},
      {L"inkorder off \"TOLVA KX Other Driver\"", false, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(Narrow(step.arguments));
    ASSERT_TRUE(tqtest::RunKitInstall(step.arguments));
    EXPECT_EQ(KeyExists(sample), step.sampleKey);
    EXPECT_EQ(KeyExists(other), step.otherKey);
    if (step.sampleKey) {
      wchar_t address[260] = {};
      DWORD size = sizeof address - sizeof(wchar_t);
      // The null value name reads the key's default value, which is where the address is expected.
      EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, sample.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                             address, &size),
                ERROR_SUCCESS);
      // rfind with position 0 can match only at the start, so this checks the prefix.
      EXPECT_EQ(std::wstring(address).rfind(L"https://", 0), 0u) << Narrow(address);
    }
  }
}

TEST_F(KitInstall, RefusesWhatItCannotDo) {
  struct Case {
    const wchar_t* arguments;
    int exitCode;
  };
  // Exit code 2 stands for a command line that is malformed, such as a missing argument, one too
  // many or a mask other than 0 or 1. Exit code 1 stands for a well-formed request that fails,
  // such as a printer or driver that does not exist.
  const Case cases[] = {
      {L"", 2},
      {L"bogus", 2},
      {L"driver OnlyAName", 2},
      {L"printer OnlyAName", 2},
      {L"mask \"KX Nobody\" 2", 2},
      {L"remove", 2},
      {L"rename \"KX Nobody\"", 2},
      {L"autostart", 2},
      {L"autostart \"KX Nobody\" HKCR", 2},
      {L"logon now", 2},
      {L"inkorder", 2},
      {L"inkorder maybe", 2},
      {L"inkorder on \"TOLVA KX Sample Driver\" extra", 2},
      {L"driver \"TOLVA KX Missing\" Z:\\no\\such\\file.ini", 1},
      {L"printer \"KX Orphan\" LPT1: KX-1000 \"TOLVA No Such Driver\"", 1},
      {L"remove \"KX Nobody\"", 1},
      {L"mask \"KX Nobody\" 1", 1},
      {L"rename \"KX Nobody\" \"KX Somebody\"", 1},
      {L"autostart \"KX Nobody\"", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunInstaller(c.arguments), c.exitCode)
        << "kitinstall " << std::string(c.arguments, c.arguments + wcslen(c.arguments));
  }
  // The printer command with an unknown driver must not leave a printer behind.
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<wchar_t*>(L"KX Orphan"), &printer, nullptr));
}

}  // namespace
