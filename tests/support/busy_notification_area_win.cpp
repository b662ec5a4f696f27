#include "busy_notification_area_win.h"

namespace tqtest {

BusyNotificationArea::BusyNotificationArea() : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  thread_ = std::thread([this] {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
      return message == WM_COPYDATA ? LRESULT{FALSE}
                                    : DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Shell_TrayWnd";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP, 0,
                              0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    threadId_ = GetCurrentThreadId();
    SetEvent(ready_.Get());
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      DispatchMessageW(&msg);
    }
    DestroyWindow(window_);
  });
  WaitForSingleObject(ready_.Get(), 10000);
}

bool BusyNotificationArea::InFront() const {
  return window_ != nullptr &&
         FindWindowExW(nullptr, nullptr, L"Shell_TrayWnd", nullptr) == window_;
}

void BusyNotificationArea::Go() {
  if (thread_.joinable()) {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
}

}  // namespace tqtest
