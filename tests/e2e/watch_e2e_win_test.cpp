// Real trayicon.exe processes started from their autostart, watching printers of the sample driver
// that a test deletes or masks, and a start-up that fails for good.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tray_e2e_win.h"

namespace tqe2e {
namespace {

using Clock = std::chrono::steady_clock;
using WatchE2E = TrayE2E;

// A running instance of PRINTER, started from the autostart it was given.
RunningInstance StartWatching(KitPrinter& printer) {
  EXPECT_TRUE(printer.WriteAutostart());
  return printer.RunFromRunValue();
}

// The timer tick that led to the close: the last "CMainFrame::OnTimer" line before "WM_CLOSE";
// empty when there is none.
std::string TickBeforeClose(const std::vector<std::string>& lines) {
  const auto close = std::find(lines.begin(), lines.end(), "WM_CLOSE");
  for (auto at = close; at != lines.begin();) {
    --at;
    if (at->rfind("CMainFrame::OnTimer : ", 0) == 0) {
      return *at;
    }
  }
  return {};
}

TEST_F(WatchE2E, DeletedPrinterTakesItsAutostartAndTargetAlong) {
  KitPrinter printer(L"TQ E2E Deleted");
  RunningInstance instance = StartWatching(printer);
  ASSERT_NE(instance.frame, nullptr);
  const std::wstring file = printer.RunValueFile();
  ASSERT_TRUE(FileExists(file));
  ASSERT_FALSE(TargetKeyOf(printer.Name()).empty());

  ASSERT_TRUE(printer.DeleteFromSpooler());
  const Clock::time_point deleted = Clock::now();
  ASSERT_TRUE(instance.process.WaitForExit(kWatchEndMs));
  std::printf("[ figures  ] the instance closed %lld ms after its printer was deleted\n",
              MillisecondsSince(deleted));
  std::wstring data;
  EXPECT_FALSE(ReadRunValue(printer.Name(), data)) << Narrow(data);
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(TargetKeyOf(printer.Name()).empty());
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
}

TEST_F(WatchE2E, MaskedPrinterClosesAndKeepsItsAutostart) {
  KitPrinter printer(L"TQ E2E Masked");
  RunningInstance instance = StartWatching(printer);
  ASSERT_NE(instance.frame, nullptr);
  const std::wstring file = printer.RunValueFile();

  ASSERT_TRUE(printer.Mask());
  const Clock::time_point masked = Clock::now();
  ASSERT_TRUE(instance.process.WaitForExit(kWatchEndMs));
  std::printf("[ figures  ] the instance closed %lld ms after its printer was masked\n",
              MillisecondsSince(masked));
  // The mask check closed it; the printer check, whose printer is still there, did not.
  EXPECT_EQ(TickBeforeClose(LogLinesOf(instance.process)), "CMainFrame::OnTimer : Mask check");
  std::wstring data;
  EXPECT_TRUE(ReadRunValue(printer.Name(), data));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(TargetKeyOf(printer.Name()).empty());
}

TEST_F(WatchE2E, IconSwitchedOffRemovesTheAutostart) {
  KitPrinter printer(L"TQ E2E Switched Off");
  RunningInstance first = StartWatching(printer);
  ASSERT_NE(first.frame, nullptr);
  EXPECT_TRUE(EndInstance(first.process));
  ASSERT_TRUE(SetTargetNumber(printer.Name(), L"TrayIconEnable", 0));
  const std::wstring file = printer.RunValueFile();
  ASSERT_TRUE(FileExists(file));

  tqe2e::Process instance = printer.StartFromRunValue();
  DWORD exitCode = 1;
  ASSERT_TRUE(instance.WaitForExit(kStartTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(HasLine(LogLinesOf(instance), "MainFrame.StartUp() : Result : -1"));
  std::wstring data;
  EXPECT_FALSE(ReadRunValue(printer.Name(), data));
  EXPECT_FALSE(FileExists(file));
  DWORD enable = 1;
  ASSERT_TRUE(ReadTargetNumber(printer.Name(), L"TrayIconEnable", enable));
  EXPECT_EQ(enable, 0u);
  EXPECT_EQ(tqe2e::TrayIconWindows().size(), baseIcons_);
}

TEST_F(WatchE2E, FailureForGoodSwitchesTheIconOff) {
  KitPrinter printer(L"TQ E2E Refused");
  RunningInstance first = StartWatching(printer);
  ASSERT_NE(first.frame, nullptr);
  EXPECT_TRUE(EndInstance(first.process));
  DWORD enable = 0;
  ASSERT_TRUE(ReadTargetNumber(printer.Name(), L"TrayIconEnable", enable));
  ASSERT_EQ(enable, 1u);
  const std::wstring file = printer.RunValueFile();

  // A masked printer is refused for good: its autostart goes and its icon is switched off.
  ASSERT_TRUE(printer.Mask());
  tqe2e::Process instance = printer.StartFromRunValue();
  DWORD exitCode = 1;
  ASSERT_TRUE(instance.WaitForExit(kStartTimeoutMs, &exitCode));
  EXPECT_TRUE(HasLine(LogLinesOf(instance), "Kvx is invalid."));
  std::wstring data;
  EXPECT_FALSE(ReadRunValue(printer.Name(), data));
  EXPECT_FALSE(FileExists(file));
  ASSERT_TRUE(ReadTargetNumber(printer.Name(), L"TrayIconEnable", enable));
  EXPECT_EQ(enable, 0u);
}

}  // namespace
}  // namespace tqe2e
