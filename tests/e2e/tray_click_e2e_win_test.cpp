// The icon of a real trayicon.exe process in Wine's tray, used as a person does: clicked with the
// mouse (xdotool on the X display), with Ctrl+Shift+Space held, and brought back when the
// notification area is made anew.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e_x11_win.h"
#include "tray_e2e_win.h"

namespace tqe2e {
namespace {

using TrayClickE2E = TrayE2E;

// The presence checks that the icon's clicks ran: "CMainFrame::ChkDelPrn : start" lines that no
// timer tick and no release wrote (those come directly after the tick's or the release's line).
std::size_t ClickChecks(const std::vector<std::string>& lines) {
  std::size_t checks = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& before = lines[i - 1];
    checks += lines[i] == "CMainFrame::ChkDelPrn : start" &&
                      before != "CMainFrame::OnTimer : Printer check" &&
                      before != "IsPrinterMasked" && before != "CMainFrame::DestroyWindow"
                  ? 1
                  : 0;
  }
  return checks;
}

TEST_F(TrayClickE2E, RightClickShowsTheMenuAndDoubleClickOpensTheStatusWindow) {
  KitPrinter printer(L"TQ E2E Clicked");
  RunningInstance running = StartRunning(L"/P " + Quoted(printer.Name()));
  ASSERT_NE(running.icon, nullptr);
  const POINT centre = tqe2e::CentreOf(running.icon);
  std::wstring error;
  const std::size_t checksBefore = ClickChecks(LogLinesOf(running.process));

  ASSERT_TRUE(tqe2e::ClickAt(centre.x, centre.y, tqe2e::MouseButton::kRight, 1, error))
      << Narrow(error);
  const HWND popup = tqe2e::WaitForPopupMenu(running.process.Id(), 10000);
  ASSERT_NE(popup, nullptr);
  std::vector<tqe2e::MenuItem> items;
  ASSERT_TRUE(tqe2e::ReadPopupMenu(popup, items, error)) << Narrow(error);
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0].id, 900u);
  EXPECT_EQ(items[0].text, printer.Name());
  EXPECT_NE(items[0].state & MFS_DEFAULT, 0u);
  EXPECT_EQ(items[1].id, 901u);
  EXPECT_EQ(items[1].text, L"Monitoring Preferences...");
  EXPECT_TRUE(tqe2e::ClosePopupMenu(popup));
  // The click asked the spooler for the printer before it showed the menu.
  EXPECT_EQ(ClickChecks(LogLinesOf(running.process)), checksBefore + 1);

  ASSERT_TRUE(tqe2e::ClickAt(centre.x, centre.y, tqe2e::MouseButton::kLeft, 2, error))
      << Narrow(error);
  EXPECT_TRUE(WaitForLogLine(running.process, "CMainFrame::OnStatusWindow", kStartTimeoutMs));
  EXPECT_TRUE(running.process.Running());
  EXPECT_TRUE(EndInstance(running.process));
}

TEST_F(TrayClickE2E, RightClickWithCtrlShiftSpaceCloses) {
  KitPrinter printer(L"TQ E2E Keys");
  RunningInstance running = StartRunning(L"/P " + Quoted(printer.Name()));
  ASSERT_NE(running.icon, nullptr);
  const POINT centre = tqe2e::CentreOf(running.icon);
  // The keys go up again in the same command, whatever the click did.
  const std::string command = "xdotool mousemove " + std::to_string(centre.x) + " " +
                              std::to_string(centre.y) +
                              " sleep 0.3 keydown ctrl keydown shift keydown space sleep 0.5"
                              " click 3 sleep 0.5 keyup space keyup shift keyup ctrl";
  std::string output;
  std::wstring error;
  ASSERT_TRUE(tqe2e::RunLinuxCommand(command, 15000, output, error)) << Narrow(error);
  // A menu shown would hold the instance in its loop; it closes instead.
  DWORD exitCode = 1;
  ASSERT_TRUE(running.process.WaitForExit(kEndTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(HasLine(LogLinesOf(running.process), "WM_CLOSE"));
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
  // The printer is still there: nothing of its autostart or settings was removed.
  EXPECT_FALSE(TargetKeyOf(printer.Name()).empty());
}

// The shell forgets every icon when its notification area is made anew and then tells every
// top-level window so with the registered message "TaskbarCreated".
TEST_F(TrayClickE2E, IconComesBackWhenTheNotificationAreaIsMadeAnew) {
  KitPrinter printer(L"TQ E2E Shell");
  RunningInstance running = StartRunning(L"/P " + Quoted(printer.Name()));
  ASSERT_NE(running.frame, nullptr);
  ASSERT_TRUE(tqe2e::ShellHasIcon(running.frame));

  NOTIFYICONDATAW forget = {};
  forget.cbSize = sizeof forget;
  forget.hWnd = running.frame;
  forget.uID = 0;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &forget));
  ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
  EXPECT_FALSE(tqe2e::ShellHasIcon(running.frame));

  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  ASSERT_NE(taskbarCreated, 0u);
  ASSERT_TRUE(PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0));
  EXPECT_TRUE(WaitForLogLine(running.process, "CMainFrame::OnTaskbarCreated", kStartTimeoutMs));
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_ + 1, kStartTimeoutMs));
  EXPECT_TRUE(tqe2e::ShellHasIcon(running.frame));
  EXPECT_TRUE(EndInstance(running.process));
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
}

}  // namespace
}  // namespace tqe2e
