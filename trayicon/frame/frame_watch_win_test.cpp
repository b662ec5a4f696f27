// The frame's presence check and watch timers over printers of the sample driver that a case masks
// or deletes while the frame runs.
#include <windows.h>
#include <winspool.h>

#include "frame/main_frame_win.h"

#include <gtest/gtest.h>

#include <string>

#include "base/unique_handle_win.h"
#include "frame/frame_test_support_win.h"
#include "menu/run_entry.h"

namespace {

using frametest::MakeFrame;
using frametest::W;

constexpr wchar_t kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool DeletePrinterNow(const std::wstring& name) {
  tq::UniquePrinter printer;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  return OpenPrinterW(const_cast<wchar_t*>(name.c_str()), printer.Put(), &defaults) &&
         DeletePrinter(printer.Get());
}

// A running frame for a printer of its own, with the autostart the printer software wrote for it.
class WatchedPrinter {
 public:
  explicit WatchedPrinter(const std::u16string& name) : name_(name) {
    EXPECT_TRUE(tqtest::RunKitInstall(L"printer \"" + W(name) + L"\" LPT1: KX-1000"));
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    GetTempFileNameW(folder, L"TQC", 0, path);
    file_ = path;
    const std::wstring data = L"\"C:\\TOLVA\\KVX3\\trayicon.exe\" /FU \"" + file_ + L"\"";
    RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, W(name).c_str(), REG_SZ, data.c_str(),
                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    frame = MakeFrame(name, u"LPT1:");
    EXPECT_EQ(frame->StartUp(), 1);
  }
  ~WatchedPrinter() {
    frame->DestroyWindow();
    frame.reset();
    DeletePrinterNow(W(name_));
    DeleteFileW(file_.c_str());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, W(name_).c_str());
  }
  bool Delete() { return DeletePrinterNow(W(name_)); }
  bool Mask() { return tqtest::RunKitInstall(L"mask \"" + W(name_) + L"\" 1"); }
  HWND Window() const { return frame->m_hWnd.Get(); }

  bool FileThere() const { return GetFileAttributesW(file_.c_str()) != INVALID_FILE_ATTRIBUTES; }
  bool RunValueThere() const {
    return RegGetValueW(HKEY_CURRENT_USER, kRunKey, W(name_).c_str(), RRF_RT_ANY, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
  }
  bool TargetThere() const {
    tq::UniqueKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, W(frame->m_szTargetKey.View()).c_str(), 0, KEY_READ,
                         key.Put()) == ERROR_SUCCESS;
  }
  bool AllThere() const { return FileThere() && RunValueThere() && TargetThere(); }
  bool NoneThere() const { return !FileThere() && !RunValueThere() && !TargetThere(); }

  std::unique_ptr<CMainFrame> frame;

 private:
  std::u16string name_;
  std::wstring file_;
};

class FrameWatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { frametest::InstallKitPrinters({}); }
  static void TearDownTestSuite() { frametest::RemoveKitPrinters({}); }
  void TearDown() override { frametest::TakeQuit(); }
};

TEST_F(FrameWatchTest, ChkDelPrnCleansUpADeletedPrinter) {
  WatchedPrinter printer(u"TQ Frame Watch Deleted");
  ASSERT_TRUE(printer.AllThere());
  EXPECT_EQ(printer.frame->ChkDelPrn(), 1);
  EXPECT_TRUE(printer.AllThere());

  ASSERT_TRUE(printer.Delete());
  EXPECT_EQ(printer.frame->ChkDelPrn(), 0);
  EXPECT_TRUE(printer.NoneThere());
  EXPECT_EQ(printer.frame->m_nPrnTimer, 0u);
  // The check itself closes nothing; its callers do.
  EXPECT_EQ(frametest::TakePosted(printer.Window(), WM_CLOSE), 0);
}

TEST_F(FrameWatchTest, TicksRearmWhileThePrinterIsThere) {
  WatchedPrinter printer(u"TQ Frame Watch Present");
  for (UINT_PTR timer : {TIMER_MASK_CHECK, TIMER_PRINTER_CHECK}) {
    SendMessageW(printer.Window(), WM_TIMER, timer, 0);
  }
  EXPECT_EQ(printer.frame->m_nMaskTimer, TIMER_MASK_CHECK);
  EXPECT_EQ(printer.frame->m_nPrnTimer, TIMER_PRINTER_CHECK);
  // Some other timer of the window changes nothing.
  frametest::LogCapture log;
  SendMessageW(printer.Window(), WM_TIMER, 7, 0);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(frametest::TakePosted(printer.Window(), WM_CLOSE), 0);
  EXPECT_TRUE(printer.AllThere());
}

TEST_F(FrameWatchTest, MaskTickClosesAMaskedPrinterAndRemovesNothing) {
  WatchedPrinter printer(u"TQ Frame Watch Masked");
  ASSERT_TRUE(printer.Mask());
  SendMessageW(printer.Window(), WM_TIMER, TIMER_MASK_CHECK, 0);
  EXPECT_EQ(frametest::TakePosted(printer.Window(), WM_CLOSE), 1);
  EXPECT_EQ(printer.frame->m_nMaskTimer, 0u);
  EXPECT_TRUE(printer.AllThere());
}

TEST_F(FrameWatchTest, PrinterTickClosesADeletedPrinterAfterItsCleanUp) {
  WatchedPrinter printer(u"TQ Frame Watch Gone");
  ASSERT_TRUE(printer.Delete());
  SendMessageW(printer.Window(), WM_TIMER, TIMER_PRINTER_CHECK, 0);
  EXPECT_EQ(frametest::TakePosted(printer.Window(), WM_CLOSE), 1);
  EXPECT_EQ(printer.frame->m_nPrnTimer, 0u);
  EXPECT_TRUE(printer.NoneThere());
}

TEST_F(FrameWatchTest, IconInstallKeepsThePrinterCheckFromClosing) {
  WatchedPrinter printer(u"TQ Frame Watch Install");
  printer.frame->m_fIconInstall = 1;
  ASSERT_TRUE(printer.Delete());
  SendMessageW(printer.Window(), WM_TIMER, TIMER_PRINTER_CHECK, 0);
  EXPECT_EQ(frametest::TakePosted(printer.Window(), WM_CLOSE), 0);
  EXPECT_EQ(printer.frame->m_nPrnTimer, TIMER_PRINTER_CHECK);
  EXPECT_TRUE(printer.AllThere());
  // The mask check still watches: a printer that does not open counts as masked.
  SendMessageW(printer.Window(), WM_TIMER, TIMER_MASK_CHECK, 0);
  EXPECT_EQ(frametest::TakePosted(printer.Window(), WM_CLOSE), 1);
  EXPECT_TRUE(printer.NoneThere());
}

}  // namespace
