// What the frame's Wine tests share: frames for printers of the sample driver, the log's lines,
// messages the frame posted to the test's thread, and message boxes closed from a helper thread.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "base/system_info_win.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "driver/addon_win.h"
#include "windows_win.h"
#include "frame/main_frame_win.h"
#include "kit_support_win.h"
#include "log_capture.h"
#include "setupdata/spooler_driver_info_win.h"
#include "test_driver_win.h"
#include "test_text.h"

namespace tqtest {

// A frame with its window, for a printer identity, as the application start-up makes it; with the
// driver's add-on ADD_ON when one is given.
inline std::unique_ptr<CMainFrame> MakeFrame(std::u16string_view printer, std::u16string_view port,
                                             std::u16string_view model = u"KX-1000",
                                             std::u16string_view driver = u"TOLVA KX Sample Driver",
                                             const CAddOn* addOn = nullptr) {
  auto frame = std::make_unique<CMainFrame>(tq::FrameServices{
      RealProfileSources(), addOn, &tq::CurrentSystemInfo(), &tq::SpoolerDriverInfo()});
  EXPECT_EQ(frame->Create(tq::kFrameClassName, tq::kFrameTitle, tq::kFrameStyle,
                          GetModuleHandleW(nullptr)),
            1);
  EXPECT_EQ(frame->SetPrinter(printer, port, model, driver), 1);
  return frame;
}

// Takes every message of MESSAGE posted to WINDOW out of the thread's queue; how many there were.
inline int TakePosted(HWND window, UINT message) {
  int count = 0;
  MSG msg;
  while (PeekMessageW(&msg, window, message, message, PM_REMOVE)) {
    ++count;
  }
  return count;
}

// The quit message, when one was posted: its code, else -1.
inline int TakeQuit() {
  MSG msg;
  int code = -1;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    code = static_cast<int>(msg.wParam);
  }
  return code;
}

// Waits on a helper thread for a message box of this process, reads it and presses OK, so that
// the operation under test (modal on the test's thread) returns. A box that comes late on a busy
// machine is still closed; only a box that never comes costs the whole minute.
class BoxCloser {
 public:
  BoxCloser()
      : thread_([this] {
          tqtest::MessageBoxText box;
          if (tqtest::WaitForMessageBox(GetCurrentProcessId(), 60000, box)) {
            caption = box.caption;
            text = box.text;
            tqtest::CloseMessageBoxWithOk(box.window);
          }
        }) {}
  ~BoxCloser() { Join(); }
  void Join() {
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  std::wstring caption;
  std::wstring text;

 private:
  std::thread thread_;
};

// The sample driver and its printers for a test program; the monitoring targets, Run values and
// tray settings the frames made are removed afterwards.
inline void InstallKitPrinters(const std::vector<std::wstring>& printers) {
  ASSERT_TRUE(RunKitInstall(L"driver"));
  for (const std::wstring& printer : printers) {
    ASSERT_TRUE(RunKitInstall(L"printer \"" + printer + L"\" LPT1: KX-1000"));
  }
}

inline void RemoveKitPrinters(const std::vector<std::wstring>& printers) {
  for (const std::wstring& printer : printers) {
    RunKitInstall(L"remove \"" + printer + L"\"");
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TOLVA\\KVX3\\KVXData");
}

// A value of the printer's monitoring-target key.
inline bool SetTargetNumber(std::u16string_view targetKey, const wchar_t* name, DWORD value) {
  return RegSetKeyValueW(HKEY_CURRENT_USER, W(targetKey).c_str(), name, REG_DWORD, &value,
                         sizeof value) == ERROR_SUCCESS;
}

// Sets a value of a monitoring-target key to RESTORED when it goes, whatever the test's outcome,
// so that the tests after it find the printer's settings as they expect them.
class TargetNumberReset {
 public:
  TargetNumberReset(std::u16string_view targetKey, const wchar_t* name, DWORD restored)
      : targetKey_(targetKey), name_(name), restored_(restored) {}
  ~TargetNumberReset() { SetTargetNumber(targetKey_, name_, restored_); }
  TargetNumberReset(const TargetNumberReset&) = delete;
  TargetNumberReset& operator=(const TargetNumberReset&) = delete;

 private:
  std::u16string targetKey_;
  const wchar_t* name_;
  DWORD restored_;
};

}  // namespace tqtest
