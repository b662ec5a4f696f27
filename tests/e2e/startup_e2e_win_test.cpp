#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cmd_file_text.h"
#include "base/cmd_file_win.h"
#include "base/log_file_win.h"
#include "base/wide_text_win.h"
#include "e2e_instance_win.h"
#include "e2e_log_win.h"
#include "kit_support_win.h"
#include "test_text.h"

namespace {

constexpr wchar_t kKvxKey[] = L"SOFTWARE\\TOLVA\\KVX3";

using tqe2e::TrayIconExe;

struct Started {
  bool ended = false;
  DWORD exitCode = 0;
  std::vector<std::string> lines;  // of the log, its own
};

// Starts trayicon.exe with the arguments and waits for it to end (a minute at most, so that a
// hanging program fails the test instead of stopping the run).
Started RunTrayIcon(const std::wstring& arguments) {
  Started started;
  tqe2e::Process process = tqe2e::StartTray(arguments);
  if (!process) {
    return started;
  }
  // One that does not end is ended with its owner.
  started.ended = process.WaitForExit(60000, &started.exitCode);
  started.lines = tqe2e::LogLinesOf(process);
  return started;
}

class StartupE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(tqtest::RunKitInstall(L"driver")); }
  void SetUp() override {
    ASSERT_FALSE(TrayIconExe().empty()) << "TQ_TRAYICON_EXE is not set";
    logPath_ = tq::AsWide(tq::ChooseLogPath().CStr());
    DeleteFileW(logPath_.c_str());
  }
  void TearDown() override {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKvxKey, L"TQDBG");
    DeleteFileW(logPath_.c_str());
  }
  static void SwitchLogOn() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKvxKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const DWORD on = 1;
    RegSetValueExW(key, L"TQDBG", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
  }
  std::wstring logPath_;
};

TEST_F(StartupE2E, MarkersCarryTheProcessId) {
  SwitchLogOn();
  const Started run = RunTrayIcon(L"/R");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0u);
  const std::vector<std::string>& lines = run.lines;
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "***** LOG START ******");
  EXPECT_EQ(lines[1], "CTrayIconApp::InitInstance");
  EXPECT_EQ(lines[2], "CmdLine : /R");
  EXPECT_EQ(lines.back(), "***** LOG END ******");
}

TEST_F(StartupE2E, WithoutTheSwitchThereIsNoLog) {
  const Started run = RunTrayIcon(L"/R");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(GetFileAttributesW(logPath_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StartupE2E, CommandFileIsReadAndDeleted) {
  SwitchLogOn();
  const std::vector<std::uint8_t> bytes = tq::EncodeCmdFileText(
      u"/P \"TQ E2E Unknown Printer\"\n/O \"FILE:\"\n/M \"KX-1000\"\n"
      u"/D \"TOLVA KX Sample Driver\"\n");
  CCmdFile file;
  std::uint32_t written = 0;
  ASSERT_NE(file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written), 0);
  const std::wstring path = tq::AsWide(file.m_pszPath.get());

  const Started run = RunTrayIcon(L"/FU \"" + path + L"\"");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);

  // The identity came from the file, the driver's add-on loaded; the spooler knows no such
  // printer, so the start-up ends.
  const std::vector<std::string>& lines = run.lines;
  EXPECT_TRUE(tqe2e::HasLine(lines, "cmdInfo.m_szPrinterName : TQ E2E Unknown Printer"));
  EXPECT_TRUE(tqe2e::HasLine(lines, "cmdInfo.m_szPortName : FILE:"));
  EXPECT_TRUE(tqe2e::HasLine(lines, "cmdInfo.m_szModelID : KX-1000"));
  EXPECT_TRUE(tqe2e::HasLine(lines, "cmdInfo.m_IconFrom : 0"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "***** LOG END ******");
}

// On Windows NT 5 and later the driver's add-on must load: without a driver name, or with a
// driver that has no add-on module, the start-up ends before the identity is even logged.
TEST_F(StartupE2E, DriverWithoutLoadableAddOnEndsTheStartUp) {
  SwitchLogOn();
  for (const wchar_t* driver : {L"", L"/D \"TQ E2E Driver Not Installed\" "}) {
    const Started run =
        RunTrayIcon(std::wstring(L"/P \"TQ E2E Printer\" /O \"FILE:\" /M \"KX-1000\" ") + driver);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0u);
    const std::vector<std::string>& lines = run.lines;
    EXPECT_TRUE(tqe2e::HasLine(lines, "CAddOn::LoadAddOn"));
    EXPECT_FALSE(tqe2e::HasLine(lines, "cmdInfo.m_szPrinterName : TQ E2E Printer"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "***** LOG END ******");
  }
}

}  // namespace

// The program declares that it scales its drawing itself, for each monitor (version 2, then the
// first form), and "true/pm" for systems that read only the older declaration: read from its
// manifest as the system reads it, through an activation context. (Wine itself treats every
// program as aware of each monitor's DPI, whatever it declares.)
TEST(ProgramManifest, DeclaresPerMonitorDpiAwareness) {
  const std::wstring exe = tqe2e::TrayIconExe();
  ASSERT_FALSE(exe.empty()) << "TQ_TRAYICON_EXE is not set";
  ACTCTXW request = {};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = exe.c_str();
  request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
  const HANDLE context = CreateActCtxW(&request);
  ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  const struct {
    const wchar_t* schema;
    const wchar_t* name;
    const wchar_t* value;
  } settings[] = {
      {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness",
       L"PerMonitorV2, PerMonitor"},
      {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true/pm"},
  };
  for (const auto& setting : settings) {
    SCOPED_TRACE(tqtest::Narrow(setting.name));
    wchar_t value[64] = {};
    SIZE_T written = 0;
    EXPECT_TRUE(QueryActCtxSettingsW(0, context, setting.schema, setting.name, value, 64, &written))
        << "error " << GetLastError();
    EXPECT_STREQ(value, setting.value);
  }
  ReleaseActCtx(context);
}
