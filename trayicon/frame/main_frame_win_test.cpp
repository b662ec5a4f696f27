// The frame's window and its message dispatch in Wine, with printers of the sample driver.
#include <windows.h>

#include "frame/main_frame_win.h"

#include <gtest/gtest.h>

#include "frame_fixture_win.h"

namespace {

using tqtest::LogCapture;
using tqtest::MakeFrame;

constexpr char16_t kPrinter[] = u"TQ Frame Window Printer";

class MainFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tqtest::InstallKitPrinters({tqtest::W(kPrinter)});
    // The status and preferences commands start the kit's launcher: its window closes by itself.
    SetEnvironmentVariableW(L"TQKIT_LAUNCHER_CLOSE_MS", L"100");
  }
  static void TearDownTestSuite() { tqtest::RemoveKitPrinters({tqtest::W(kPrinter)}); }
  void TearDown() override { tqtest::TakeQuit(); }
};

TEST_F(MainFrameTest, CreateMakesTheHiddenFrameWindow) {
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  const HWND window = frame->Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindWindowW(L"TrayIconWClass", L"KVX3 TrayIcon"), window);
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  EXPECT_STREQ(className, L"TrayIconWClass");
  EXPECT_FALSE(IsWindowVisible(window));
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(style & (WS_MINIMIZE | WS_OVERLAPPEDWINDOW), WS_MINIMIZE | WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(CMainFrame::FromWindow(window), frame.get());
  // A frame starts with every slot for the driver's entries free.
  for (const ExMenuItem& slot : frame->ExMenu()) {
    EXPECT_EQ(slot.nID, 0u);
  }

  // A second frame in the process registers nothing new and gets a window of its own.
  auto second = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_NE(second->Window(), nullptr);
  EXPECT_NE(second->Window(), window);
  EXPECT_EQ(CMainFrame::FromWindow(second->Window()), second.get());

  // Deleting a frame destroys its window without reaching its handlers.
  LogCapture log;
  frame.reset();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(log.Has("WM_DESTROY"));
  EXPECT_EQ(tqtest::TakeQuit(), -1);
}

TEST_F(MainFrameTest, CommandsReachTheirHandlersOnly) {
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  struct Case {
    WPARAM wParam;
    const char* handler;  // the first line written, none for no handler
  };
  const Case cases[] = {
      {900, "CMainFrame::OnStatusWindow"},
      {901, "CMainFrame::OnPreferences"},
      // 919 and 1000 lie outside every range; 999 has no entry, so nothing else happens.
      {999, "CMainFrame::OnAux : id : 999"},
      // Only the low 16 bits name the command.
      {MAKEWPARAM(999, 1), "CMainFrame::OnAux : id : 999"},
      {919, nullptr},
      {1000, nullptr},
  };
  for (const Case& c : cases) {
    LogCapture log;
    SendMessageW(frame->Window(), WM_COMMAND, c.wParam, 0);
    if (c.handler == nullptr) {
      EXPECT_TRUE(log.lines.empty()) << c.wParam;
      continue;
    }
    ASSERT_FALSE(log.lines.empty()) << c.wParam;
    EXPECT_EQ(log.lines.front(), c.handler) << c.wParam;
    // Each command reaches its own handler only.
    int handlers = 0;
    for (const std::string& line : log.lines) {
      handlers += line == "CMainFrame::OnStatusWindow" || line == "CMainFrame::OnPreferences" ||
                  line.rfind("CMainFrame::OnAux : id", 0) == 0;
    }
    EXPECT_EQ(handlers, 1) << c.wParam;
  }
}

TEST_F(MainFrameTest, TrayClicksWithThePrinterThereAndGone) {
  auto present = MakeFrame(kPrinter, u"LPT1:");
  {
    LogCapture log;
    EXPECT_EQ(present->OnTrayNotify(0, 515), 0);
    EXPECT_TRUE(log.Has("CMainFrame::ChkDelPrn : start"));
    EXPECT_TRUE(log.Has("CMainFrame::OnStatusWindow"));
  }
  EXPECT_EQ(tqtest::TakePosted(present->Window(), WM_CLOSE), 0);
  // Button messages other than the double click and the right button's press do nothing.
  for (LPARAM mouse : {512, 513, 514, 517}) {
    LogCapture log;
    EXPECT_EQ(present->OnTrayNotify(0, mouse), 0);
    EXPECT_TRUE(log.lines.empty()) << mouse;
  }

  auto gone = MakeFrame(u"TQ Frame Window Gone Printer", u"LPT1:");
  for (LPARAM mouse : {515, 516}) {
    LogCapture log;
    EXPECT_EQ(gone->OnTrayNotify(0, mouse), 1) << mouse;
    EXPECT_FALSE(log.Has("CMainFrame::OnStatusWindow"));
    EXPECT_EQ(tqtest::TakePosted(gone->Window(), WM_CLOSE), 1) << mouse;
  }
  // Sent to the window, the message answers what its handler answered.
  EXPECT_EQ(SendMessageW(gone->Window(), WM_TRAYNOTIFY, 0, 515), 1);
  EXPECT_EQ(tqtest::TakePosted(gone->Window(), WM_CLOSE), 1);
  EXPECT_EQ(SendMessageW(present->Window(), WM_TRAYNOTIFY, 0, 512), 0);

  // Started to install the icon: no presence check, the status window is asked for (and, the
  // printer being gone, cannot be opened).
  gone->SetStartSwitches(false, true);
  LogCapture log;
  {
    tqtest::BoxCloser box;
    EXPECT_EQ(gone->OnTrayNotify(0, 515), 0);
  }
  EXPECT_FALSE(log.Has("CMainFrame::ChkDelPrn : start"));
  EXPECT_TRUE(log.Has("CMainFrame::OnStatusWindow"));
  EXPECT_EQ(tqtest::TakePosted(gone->Window(), WM_CLOSE), 0);
}

TEST_F(MainFrameTest, CloseDestroysReleasesAndQuits) {
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(frame->StartUp(), 1);
  const HWND window = frame->Window();
  LogCapture log;
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(frame->Window(), nullptr);
  // The release first, then the wait for a running utility call.
  const std::vector<std::string> wanted = {"WM_CLOSE", "WM_DESTROY", "CMainFrame::DestroyWindow"};
  ASSERT_GE(log.lines.size(), wanted.size());
  EXPECT_EQ(std::vector<std::string>(log.lines.begin(), log.lines.begin() + 3), wanted);
  const std::vector<std::string> last(log.lines.end() - 2, log.lines.end());
  EXPECT_EQ(last, (std::vector<std::string>{"CMainFrame::CheckUtyCall", "CUtyCall::CheckUtyCall"}));
  EXPECT_EQ(frame->MaskTimer(), 0u);
  EXPECT_EQ(frame->PrnTimer(), 0u);
  EXPECT_EQ(frame->Menu(), nullptr);
  EXPECT_EQ(frame->MapFile(), nullptr);
  EXPECT_EQ(tqtest::TakeQuit(), 0);
}

// The message loop may end without WM_DESTROY (a failed get, a stray quit message): the end of the
// run releases the table entry and the icon as a close does.
TEST_F(MainFrameTest, ALoopEndedWithoutDestroyStillReleases) {
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(frame->StartUp(), 1);
  const HWND window = frame->Window();
  NOTIFYICONDATAW record = frame->TrayIcon().Record();
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &record));
  ASSERT_NE(frame->MapFile(), nullptr);
  EXPECT_TRUE(frame->EndRun());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &record)) << "the icon stayed";
  EXPECT_EQ(frame->MapFile(), nullptr) << "the table entry stayed";
  EXPECT_EQ(frame->MaskTimer(), 0u);
  tqtest::TakeQuit();

  // After a close the end of the run has nothing left to do.
  auto closed = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(closed->StartUp(), 1);
  SendMessageW(closed->Window(), WM_CLOSE, 0, 0);
  tqtest::TakeQuit();
  LogCapture log;
  EXPECT_TRUE(closed->EndRun());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(MainFrameTest, DestroyWindowReleasesOnlyWhatExists) {
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  {
    // After a start-up that never got going: nothing but the log line and the presence check.
    LogCapture log;
    EXPECT_EQ(frame->DestroyWindow(), 0);
    const std::vector<std::string> wanted = {"CMainFrame::DestroyWindow",
                                             "CMainFrame::ChkDelPrn : start",
                                             "PrinterName : TQ Frame Window Printer",
                                             "enter : TV_OpenPrinter",
                                             "exit : TV_OpenPrinter",
                                             "result : 1"};
    EXPECT_EQ(log.lines, wanted);
  }

  ASSERT_EQ(frame->StartUp(), 1);
  NOTIFYICONDATAW record = frame->TrayIcon().Record();
  const HMENU menu = frame->Menu();
  ASSERT_TRUE(IsMenu(menu));
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &record)) << "the icon is in the notification area";
  EXPECT_EQ(frame->DestroyWindow(), 0);
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &record)) << "the icon is gone";
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_EQ(frame->MaskTimer(), 0u);
  EXPECT_EQ(frame->PrnTimer(), 0u);
  EXPECT_EQ(frame->MapFile(), nullptr);
  // A second release finds nothing left to release.
  LogCapture log;
  EXPECT_EQ(frame->DestroyWindow(), 0);
  EXPECT_EQ(log.lines.size(), 6u);
}

TEST_F(MainFrameTest, IconComesBackWhenTheNotificationAreaIsMadeAnew) {
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(frame->StartUp(), 1);
  NOTIFYICONDATAW record = frame->TrayIcon().Record();
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &record));
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  ASSERT_NE(taskbarCreated, 0u);
  SendMessageW(frame->Window(), taskbarCreated, 0, 0);
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &record));
  frame->DestroyWindow();

  // A frame whose icon was never added adds none.
  auto bare = MakeFrame(kPrinter, u"LPT1:");
  SendMessageW(bare->Window(), taskbarCreated, 0, 0);
  EXPECT_EQ(bare->TrayIcon().Record().hWnd, nullptr);
  NOTIFYICONDATAW probe = record;
  probe.hWnd = bare->Window();
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &probe));
}

}  // namespace
