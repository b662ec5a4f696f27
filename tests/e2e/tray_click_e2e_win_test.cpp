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

namespace traye2e {
namespace {

using TrayClickE2E = TrayE2E;

// A running instance for PRINTER and its icon in the tray.
struct RunningIcon {
  tqe2e::Process process;
  HWND frame = nullptr;
  HWND icon = nullptr;
};

RunningIcon StartWithIcon(const KitPrinter& printer, std::size_t iconsBefore) {
  RunningIcon running;
  RunningInstance started = StartRunning(L"/P " + Quoted(printer.Name()));
  running.process = std::move(started.process);
  running.frame = started.frame;
  EXPECT_NE(running.frame, nullptr);
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(iconsBefore + 1, 10000));
  const std::vector<HWND> icons = tqe2e::TrayIconWindows();
  // The newest icon is the rightmost.
  running.icon = icons.empty() ? nullptr : icons.back();
  return running;
}

TEST_F(TrayClickE2E, RightClickShowsTheMenuAndDoubleClickOpensTheStatusWindow) {
  KitPrinter printer(L"TQ E2E Clicked");
  RunningIcon running = StartWithIcon(printer, baseIcons_);
  ASSERT_NE(running.icon, nullptr);
  const POINT centre = tqe2e::CentreOf(running.icon);
  std::wstring error;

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
  EXPECT_TRUE(HasLine(LogLinesOf(running.process.Id()), "CMainFrame::ChkDelPrn : start"));

  ASSERT_TRUE(tqe2e::ClickAt(centre.x, centre.y, tqe2e::MouseButton::kLeft, 2, error))
      << Narrow(error);
  EXPECT_TRUE(WaitForLogLine(running.process.Id(), "CMainFrame::OnStatusWindow", 10000));
  EXPECT_TRUE(running.process.Running());
  EXPECT_TRUE(EndInstance(running.process));
}

TEST_F(TrayClickE2E, RightClickWithCtrlShiftSpaceCloses) {
  KitPrinter printer(L"TQ E2E Keys");
  RunningIcon running = StartWithIcon(printer, baseIcons_);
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
  EXPECT_TRUE(HasLine(LogLinesOf(running.process.Id()), "WM_CLOSE"));
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 5000));
  // The printer is still there: nothing of its autostart or settings was removed.
  EXPECT_FALSE(TargetKeyOf(printer.Name()).empty());
}

// The shell forgets every icon when its notification area is made anew and then tells every
// top-level window so with the registered message "TaskbarCreated".
TEST_F(TrayClickE2E, IconComesBackWhenTheNotificationAreaIsMadeAnew) {
  KitPrinter printer(L"TQ E2E Shell");
  RunningIcon running = StartWithIcon(printer, baseIcons_);
  ASSERT_TRUE(tqe2e::ShellHasIcon(running.frame));

  NOTIFYICONDATAW forget = {};
  forget.cbSize = sizeof forget;
  forget.hWnd = running.frame;
  forget.uID = 0;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &forget));
  ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 10000));
  EXPECT_FALSE(tqe2e::ShellHasIcon(running.frame));

  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  ASSERT_NE(taskbarCreated, 0u);
  ASSERT_TRUE(PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0));
  EXPECT_TRUE(WaitForLogLine(running.process.Id(), "CMainFrame::OnTaskbarCreated", 10000));
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_ + 1, 10000));
  EXPECT_TRUE(tqe2e::ShellHasIcon(running.frame));
  EXPECT_TRUE(EndInstance(running.process));
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 10000));
}

}  // namespace
}  // namespace traye2e
