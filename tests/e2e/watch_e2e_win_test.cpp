// Real trayicon.exe processes started from their autostart, watching printers of the sample driver
// that a test deletes or masks, and a start-up that fails for good.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tray_e2e_win.h"

namespace traye2e {
namespace {

using Clock = std::chrono::steady_clock;
using WatchE2E = TrayE2E;

// The sample driver checks its printers every 5 s ("TrayIconEndTime") and the mask every 3 s;
// closing waits up to 2 s more for Wine's tray.
constexpr DWORD kOneCheckMs = 5000 + 2000 + 3000;

// A running instance of PRINTER, started from the autostart it was given.
tqe2e::Process StartWatching(KitPrinter& printer) {
  EXPECT_TRUE(printer.WriteAutostart());
  tqe2e::Process instance = printer.StartFromRunValue();
  EXPECT_NE(WaitForRunning(instance), nullptr);
  return instance;
}

TEST_F(WatchE2E, DeletedPrinterTakesItsAutostartAndTargetAlong) {
  KitPrinter printer(L"TQ E2E Deleted");
  tqe2e::Process instance = StartWatching(printer);
  const std::wstring file = printer.RunValueFile();
  ASSERT_TRUE(FileExists(file));
  ASSERT_FALSE(TargetKeyOf(printer.Name()).empty());

  ASSERT_TRUE(printer.DeleteFromSpooler());
  const Clock::time_point deleted = Clock::now();
  ASSERT_TRUE(instance.WaitForExit(kOneCheckMs + 5000)) << "closed within one check";
  std::printf("[ figures  ] the instance closed %lld ms after its printer was deleted\n",
              MillisecondsSince(deleted));
  std::wstring data;
  EXPECT_FALSE(ReadRunValue(printer.Name(), data)) << Narrow(data);
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(TargetKeyOf(printer.Name()).empty());
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 5000));
}

TEST_F(WatchE2E, MaskedPrinterClosesAndKeepsItsAutostart) {
  KitPrinter printer(L"TQ E2E Masked");
  tqe2e::Process instance = StartWatching(printer);
  const std::wstring file = printer.RunValueFile();

  ASSERT_TRUE(printer.Mask());
  const Clock::time_point masked = Clock::now();
  // The mask check runs every 3 s; closing takes up to 2 s more.
  ASSERT_TRUE(instance.WaitForExit(3000 + 2000 + 2000)) << "closed within about 3 s";
  std::printf("[ figures  ] the instance closed %lld ms after its printer was masked\n",
              MillisecondsSince(masked));
  EXPECT_TRUE(HasLine(LogLinesOf(instance.Id()), "CMainFrame::OnTimer : Mask check"));
  std::wstring data;
  EXPECT_TRUE(ReadRunValue(printer.Name(), data));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(TargetKeyOf(printer.Name()).empty());
}

TEST_F(WatchE2E, IconSwitchedOffRemovesTheAutostart) {
  KitPrinter printer(L"TQ E2E Switched Off");
  tqe2e::Process first = StartWatching(printer);
  EXPECT_TRUE(EndInstance(first));
  ASSERT_TRUE(SetTargetNumber(printer.Name(), L"TrayIconEnable", 0));
  const std::wstring file = printer.RunValueFile();
  ASSERT_TRUE(FileExists(file));

  tqe2e::Process instance = printer.StartFromRunValue();
  DWORD exitCode = 1;
  ASSERT_TRUE(instance.WaitForExit(kStartTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(HasLine(LogLinesOf(instance.Id()), "MainFrame.StartUp() : Result : -1"));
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
  tqe2e::Process first = StartWatching(printer);
  EXPECT_TRUE(EndInstance(first));
  DWORD enable = 0;
  ASSERT_TRUE(ReadTargetNumber(printer.Name(), L"TrayIconEnable", enable));
  ASSERT_EQ(enable, 1u);
  const std::wstring file = printer.RunValueFile();

  // A masked printer is refused for good: its autostart goes and its icon is switched off.
  ASSERT_TRUE(printer.Mask());
  tqe2e::Process instance = printer.StartFromRunValue();
  DWORD exitCode = 1;
  ASSERT_TRUE(instance.WaitForExit(kStartTimeoutMs, &exitCode));
  EXPECT_TRUE(HasLine(LogLinesOf(instance.Id()), "Kvx is invalid."));
  std::wstring data;
  EXPECT_FALSE(ReadRunValue(printer.Name(), data));
  EXPECT_FALSE(FileExists(file));
  ASSERT_TRUE(ReadTargetNumber(printer.Name(), L"TrayIconEnable", enable));
  EXPECT_EQ(enable, 0u);
}

}  // namespace
}  // namespace traye2e
