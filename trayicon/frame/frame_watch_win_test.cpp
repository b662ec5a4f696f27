// The frame's presence check and watch timers over printers of the sample driver that a case masks
// or deletes while the frame runs.
#include <windows.h>
#include <winspool.h>

#include "frame/main_frame_win.h"

#include <gtest/gtest.h>

#include <string>

#include "autostart_win.h"
#include "base/unique_handle_win.h"
#include "driver/monitoring_targets_win.h"
#include "frame_fixture_win.h"

namespace {

using tqtest::MakeFrame;
using tqtest::W;

// Deleting needs a handle with full access. The spooler drops the printer once its last handle is
// closed, which happens here when the holder goes out of scope.
bool DeletePrinterNow(const std::wstring& name) {
  tq::UniquePrinter printer;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  return OpenPrinterW(const_cast<wchar_t*>(name.c_str()), printer.Put(), &defaults) &&
         DeletePrinter(printer.Get());
}

// A running frame for a printer of its own, with the autostart the printer software wrote for it.
class WatchedPrinter {
 public:
  explicit WatchedPrinter(const std::u16string& name) : name_(name), autostart_(W(name)) {
    // The printer has to exist before the frame starts, since start-up opens it.
    EXPECT_TRUE(tqtest::RunKitInstall(L"printer \"" + W(name) + L"\" LPT1: KX-1000"));
    frame = MakeFrame(name, u"LPT1:");
    EXPECT_EQ(frame->StartUp(), 1);
  }
  ~WatchedPrinter() {
    // The frame ends before its printer is deleted. The result of the deletion is ignored because
    // a case may have deleted the printer already.
    frame->DestroyWindow();
    frame.reset();
    DeletePrinterNow(W(name_));
  }
  bool Delete() { return DeletePrinterNow(W(name_)); }
  bool Mask() { return tqtest::RunKitInstall(L"mask \"" + W(name_) + L"\" 1"); }
  HWND Window() const { return frame->Window(); }

  bool TargetThere() const {
    tq::UniqueKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, W(frame->TargetKey()).c_str(), 0, KEY_READ,
                         key.Put()) == ERROR_SUCCESS;
  }
  bool AllThere() const {
    return autostart_.FileThere() && autostart_.RunValueThere() && TargetThere();
  }
  // Not the opposite of AllThere: when only some of the entries are left, both are false, so a
  // half-done clean-up fails either check.
  bool NoneThere() const {
    return !autostart_.FileThere() && !autostart_.RunValueThere() && !TargetThere();
  }

  std::unique_ptr<CMainFrame> frame;

 private:
  std::u16string name_;
  tqtest::Autostart autostart_;
};

class FrameWatchTest : public ::testing::Test {
 protected:
  // Only the driver is installed here; the list is empty because each case brings its own printer.
  static void SetUpTestSuite() { tqtest::InstallKitPrinters({}); }
  static void TearDownTestSuite() { tqtest::RemoveKitPrinters({}); }
  void TearDown() override { tqtest::TakeQuit(); }
};

// The same call is made before and after the deletion. The first must leave file, run value and
// target key alone, the second must remove all three and stop the printer timer.
TEST_F(FrameWatchTest, ChkDelPrnCleansUpADeletedPrinter) {
  WatchedPrinter printer(u"TQ Frame Watch Deleted");
  ASSERT_TRUE(printer.AllThere());
  EXPECT_EQ(printer.frame->ChkDelPrn(), 1);
  EXPECT_TRUE(printer.AllThere());

  ASSERT_TRUE(printer.Delete());
  EXPECT_EQ(printer.frame->ChkDelPrn(), 0);
  EXPECT_TRUE(printer.NoneThere());
  EXPECT_EQ(printer.frame->PrnTimer(), 0u);
  // The check itself closes nothing; its callers do.
  EXPECT_EQ(tqtest::TakePosted(printer.Window(), WM_CLOSE), 0);
}

// Waits up to TIMEOUT_MS for a tick of TIMER of WINDOW and takes it out of the queue unhandled.
bool NextTickComes(HWND window, UINT_PTR timer, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  do {
    MSG msg;
    while (PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      if (msg.wParam == timer) {
        return true;
      }
    }
    Sleep(20);
  } while (GetTickCount64() < end);
  return false;
}

// A tick runs its check and, the printer being there and not masked, starts its timer again: with
// the timer stopped from outside before the tick, a next tick still comes after its interval (3 s
// for the mask, "TrayIconEndTime" 5 s for the printer).
TEST_F(FrameWatchTest, TicksRunTheirCheckAndRearmWhileThePrinterIsThere) {
  WatchedPrinter printer(u"TQ Frame Watch Present");
  struct Tick {
    UINT_PTR timer;
    const char* check;  // the first line the tick's check writes
  };
  const Tick ticks[] = {{TIMER_MASK_CHECK, "IsPrinterMasked"},
                        {TIMER_PRINTER_CHECK, "CMainFrame::ChkDelPrn : start"}};
  for (const Tick& tick : ticks) {
    SCOPED_TRACE(tick.timer);
    ASSERT_TRUE(KillTimer(printer.Window(), tick.timer));
    tqtest::LogCapture log;
    SendMessageW(printer.Window(), WM_TIMER, tick.timer, 0);
    EXPECT_TRUE(log.Has(tick.check));
    EXPECT_TRUE(NextTickComes(printer.Window(), tick.timer, 30000)) << "the timer was not started";
  }
  EXPECT_EQ(printer.frame->MaskTimer(), TIMER_MASK_CHECK);
  EXPECT_EQ(printer.frame->PrnTimer(), TIMER_PRINTER_CHECK);
  // Some other timer of the window changes nothing.
  tqtest::LogCapture log;
  SendMessageW(printer.Window(), WM_TIMER, 7, 0);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(tqtest::TakePosted(printer.Window(), WM_CLOSE), 0);
  EXPECT_TRUE(printer.AllThere());
}

TEST_F(FrameWatchTest, MaskTickClosesAMaskedPrinterAndRemovesNothing) {
  WatchedPrinter printer(u"TQ Frame Watch Masked");
  ASSERT_TRUE(printer.Mask());
  SendMessageW(printer.Window(), WM_TIMER, TIMER_MASK_CHECK, 0);
  EXPECT_EQ(tqtest::TakePosted(printer.Window(), WM_CLOSE), 1);
  // 0 shows that the timer was not started again after the close was posted.
  EXPECT_EQ(printer.frame->MaskTimer(), 0u);
  EXPECT_TRUE(printer.AllThere());
}

// Here the tick has two effects: the presence check removes the entries, and its result 0 then
// makes the handler post the close.
TEST_F(FrameWatchTest, PrinterTickClosesADeletedPrinterAfterItsCleanUp) {
  WatchedPrinter printer(u"TQ Frame Watch Gone");
  ASSERT_TRUE(printer.Delete());
  SendMessageW(printer.Window(), WM_TIMER, TIMER_PRINTER_CHECK, 0);
  EXPECT_EQ(tqtest::TakePosted(printer.Window(), WM_CLOSE), 1);
  EXPECT_EQ(printer.frame->PrnTimer(), 0u);
  EXPECT_TRUE(printer.NoneThere());
}

TEST_F(FrameWatchTest, IconInstallKeepsThePrinterCheckFromClosing) {
  WatchedPrinter printer(u"TQ Frame Watch Install");
  printer.frame->SetStartSwitches(false, true);
  ASSERT_TRUE(printer.Delete());
  ASSERT_TRUE(KillTimer(printer.Window(), TIMER_PRINTER_CHECK));
  SendMessageW(printer.Window(), WM_TIMER, TIMER_PRINTER_CHECK, 0);
  EXPECT_EQ(tqtest::TakePosted(printer.Window(), WM_CLOSE), 0);
  EXPECT_TRUE(NextTickComes(printer.Window(), TIMER_PRINTER_CHECK, 30000))
      << "the printer timer was not started again";
  EXPECT_EQ(printer.frame->PrnTimer(), TIMER_PRINTER_CHECK);
  EXPECT_TRUE(printer.AllThere());
  // The mask check still watches: a printer that does not open gets the presence check, which
  // finds it gone.
  SendMessageW(printer.Window(), WM_TIMER, TIMER_MASK_CHECK, 0);
  EXPECT_EQ(tqtest::TakePosted(printer.Window(), WM_CLOSE), 1);
  EXPECT_TRUE(printer.NoneThere());
}

// A printer known only by its port: its instance stays while a printer of the spooler uses the
// port, and goes with the last one, taking the Run value and the network target of the port.
TEST_F(FrameWatchTest, APrinterKnownOnlyByItsPortGoesWithThePortsPrinter) {
  const std::wstring printer = L"TQ Frame Watch By Port";
  const std::wstring port = L"IP_192.168.10.77";
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + printer + L"\" " + port + L" KX-1000"));
  const tqtest::Autostart autostart(port, true);
  tq::Text260 target;
  ASSERT_EQ(CreateTargetKey(tqtest::U16(port), true, target), kTargetCreated);
  const auto targetThere = [&] {
    tq::UniqueKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, W(target.View()).c_str(), 0, KEY_READ, key.Put()) ==
           ERROR_SUCCESS;
  };
  auto frame = MakeFrame(u"", tqtest::U16(port));

  EXPECT_EQ(frame->ChkDelPrn(), 1);
  EXPECT_TRUE(autostart.RunValueThere());
  EXPECT_TRUE(autostart.FileThere());
  EXPECT_TRUE(targetThere());

  ASSERT_TRUE(DeletePrinterNow(printer));
  EXPECT_EQ(frame->ChkDelPrn(), 0);
  EXPECT_FALSE(autostart.RunValueThere());
  EXPECT_FALSE(autostart.FileThere());
  EXPECT_FALSE(targetThere());
  RegDeleteTreeW(HKEY_CURRENT_USER, W(target.View()).c_str());
}

}  // namespace
