// The sample launcher TQLAUNCH.EXE started as the tray starts it: it records its command line and
// the command file's bytes, shows the status or preferences window for the file's printer, port
// and model, and closes by itself when asked to.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_handle_win.h"
#include "kit_record_win.h"
#include "kit_support_win.h"
#include "program_test_support_win.h"

namespace {

using tqkittest::CommandFileBytes;
using tqkittest::ExitCodeOf;
using tqkittest::Start;
using tqkittest::Started;
using tqkittest::WriteTempFile;

// Must equal the class name the launcher registers. WaitForWindow compares the whole name, so a
// change on one side alone makes it wait in vain.
constexpr wchar_t kWindowClass[] = L"TQKitLauncherWindow";

// Each declared length counts wchar_t units, not bytes: the port USB001 becomes /O6 "USB001" and a
// line feed, an empty model /M0 "" and a line feed.
std::wstring LaunchText(const std::wstring& printer, const std::wstring& port,
                        const std::wstring& model, bool preferences) {
  const auto line = [](wchar_t name, const std::wstring& value) {
    return std::wstring{L'/', name} + std::to_wstring(value.size()) + L" \"" + value + L"\"\n";
  };
  // The launcher's parser reads P, O and M in this order and compares all that is left with "/E",
  // so no line feed may follow it.
  return line(L'P', printer) + line(L'O', port) + line(L'M', model) + (preferences ? L"/E" : L"");
}

// Passed by address through EnumWindows' LPARAM: pid goes in, found comes back and stays null
// without a match.
struct WindowSearch {
  DWORD pid;
  HWND found;
};

// The launcher window of process PID, waiting up to ten seconds for it.
HWND WaitForWindow(DWORD pid) {
  // 200 tries with 50 ms between them make the ten seconds. A launcher that ends without a window
  // still costs the whole wait.
  for (int tries = 0; tries < 200; ++tries) {
    WindowSearch search{pid, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
          // The callback has to be a lambda without captures to convert to a function pointer, so
          // its state comes in through param.
          auto* s = reinterpret_cast<WindowSearch*>(param);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          // A longer class name is cut to 63 characters and so cannot equal the 19 of
          // kWindowClass.
          wchar_t name[64] = {};
          GetClassNameW(window, name, 64);
          // Shown only once its text is in place.
          if (owner == s->pid && std::wstring(name) == kWindowClass && IsWindowVisible(window)) {
            s->found = window;
            // FALSE stops the enumeration and also makes EnumWindows return FALSE, so the outcome
            // is read from search.found instead.
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
      return search.found;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

// Gives at most 511 characters. An empty text and a failed call both give an empty string.
std::wstring WindowText(HWND window) {
  wchar_t text[512] = {};
  const int length = GetWindowTextW(window, text, 512);
  return std::wstring(text, length > 0 ? length : 0);
}

// The quotes keep a folder with blanks in one piece, as Start gives CreateProcessW no separate
// program name. They are also part of the command line expected in the record.
std::wstring LauncherPath() {
  return L"\"" + tqtest::KitDir() + L"\\TQLAUNCH.EXE\"";
}

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tqtest::KitDir().empty()) << "TQ_KIT_DIR is not set";
    DeleteFileW(tqkit::RecordFilePath().c_str());
  }
};

TEST_F(Launcher, ShowsTheWindowTheCommandFileAsksForAndClosesByItself) {
  const struct {
    const char* what;
    std::wstring printer;
    std::wstring port;
    std::wstring model;
    bool preferences;
    // Starts with a blank because it is appended directly to the quoted file name.
    const wchar_t* closeSwitch;    // on the command line
    // Null removes the variable. The last case has no switch, so only the variable can close its
    // window.
    const wchar_t* closeVariable;  // TQKIT_LAUNCHER_CLOSE_MS, as the tray passes it on
    const wchar_t* title;
  } cases[] = {
      {"status", L"KX Office", L"USB001", L"KX-1000", false, L" /CLOSE 300", nullptr,
       L"Printer Status - KX Office"},
      {"preferences", L"KX Office", L"USB001", L"KX-1000", true, L" /CLOSE 300", nullptr,
       L"Monitoring Preferences - KX Office"},
      // Quotes and a line feed inside a name are held by the declared lengths.
      {"quoted names", L"KX \"Quoted\"\nName", L"\\\\server\\kx", L"", false, L"", L"300",
       L"Printer Status - KX \"Quoted\"\nName"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp clears the record file once per test, but every case expects exactly one record.
    DeleteFileW(tqkit::RecordFilePath().c_str());
    const std::string bytes =
        CommandFileBytes(LaunchText(c.printer, c.port, c.model, c.preferences));
    const std::wstring file = WriteTempFile(L"TQCtest.tmp", bytes);
    ASSERT_FALSE(file.empty());
    // The child inherits this process's environment, so the variable must be set before Start. It
    // is removed again before the assertion, so a failed start cannot leave it to later tests.
    SetEnvironmentVariableW(L"TQKIT_LAUNCHER_CLOSE_MS", c.closeVariable);
    const std::wstring commandLine = LauncherPath() + L" /FU \"" + file + L"\"" + c.closeSwitch;
    const Started started = Start(commandLine);
    SetEnvironmentVariableW(L"TQKIT_LAUNCHER_CLOSE_MS", nullptr);
    ASSERT_TRUE(started.process);

    // The window closes 300 ms after it is shown, so finding it and reading both texts must fit in
    // that time.
    HWND window = WaitForWindow(started.pid);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), c.title);
    // The label is the window's only child, so GW_CHILD finds it.
    const std::wstring body = WindowText(GetWindow(window, GW_CHILD));
    EXPECT_EQ(body, L"Printer: " + c.printer + L"\r\nPort: " + c.port + L"\r\nModel: " + c.model);
    EXPECT_EQ(ExitCodeOf(started), 0);

    const auto records = tqkit::ReadRecords();
    // One record of five fields: program name, process id, command line, command file and the
    // file's bytes in hex.
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 5u);
    EXPECT_EQ(records[0][0], L"TQLAUNCH.EXE");
    EXPECT_EQ(records[0][1], std::to_wstring(started.pid));
    EXPECT_EQ(records[0][2], commandLine);
    EXPECT_EQ(records[0][3], file);
    std::string recorded;
    ASSERT_TRUE(tqkit::BytesFromHex(records[0][4], recorded));
    EXPECT_EQ(recorded, bytes);
  }
}

TEST_F(Launcher, WithoutAUsableCommandFileItRecordsAndShowsNothing) {
  // The length 9 takes in KX, its closing quote, the line feed and /O1 with its blank and quote.
  // The parser then finds x where the closing quote should be and refuses the file.
  const std::wstring malformed = WriteTempFile(
      L"TQCbad.tmp", CommandFileBytes(L"/P9 \"KX\"\n/O1 \"x\"\n/M0 \"\"\n"));  // wrong length
  ASSERT_FALSE(malformed.empty());
  const struct {
    const char* what;
    std::wstring arguments;
    std::wstring file;
    // Separates the two failures with a file name: a malformed file was read, so its bytes are
    // recorded, while a missing one leaves the field empty.
    bool bytesRecorded;
  } cases[] = {
      {"no command file", L"", L"", false},
      {"missing file", L" /FU \"C:\\no\\such\\TQC1.tmp\"", L"C:\\no\\such\\TQC1.tmp", false},
      {"malformed file", L" /FU \"" + malformed + L"\"", malformed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(tqkit::RecordFilePath().c_str());
    // With /CLOSE, a launcher that wrongly showed a window would end with 0 and fail the exit code
    // check quickly, rather than run into the twenty-second limit.
    const Started started = Start(LauncherPath() + c.arguments + L" /CLOSE 300");
    ASSERT_TRUE(started.process);
    EXPECT_EQ(ExitCodeOf(started), 2);
    const auto records = tqkit::ReadRecords();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 5u);
    EXPECT_EQ(records[0][3], c.file);
    EXPECT_EQ(!records[0][4].empty(), c.bytesRecorded);
  }
}

}  // namespace
