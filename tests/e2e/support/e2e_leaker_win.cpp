// A small window program for the measuring code's tests: each message it is sent makes one
// kernel handle, GDI object or window and keeps it (a leak), or makes one of each and frees them.
#include "e2e_leaker_win.h"

#include <windows.h>

namespace {

// The sender gets the bool results as 1 or 0. The handle, brush or window that a leak message
// makes is not stored anywhere, so it stays until the process ends.
LRESULT CALLBACK LeakerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case tqe2e::kLeakHandle:
      return CreateEventW(nullptr, TRUE, FALSE, nullptr) != nullptr;
    case tqe2e::kLeakGdiObject:
      return CreateSolidBrush(RGB(1, 2, 3)) != nullptr;
    // The new window is a child of the receiving one, so a count that walks the children of
    // top-level windows finds it.
    case tqe2e::kLeakWindow:
      return CreateWindowExW(0, L"STATIC", L"leak", WS_CHILD, 0, 0, 1, 1, window, nullptr, nullptr,
                             nullptr) != nullptr;
    case tqe2e::kMakeAndFree: {
      const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
      const HWND child = CreateWindowExW(0, L"STATIC", L"kept", WS_CHILD, 0, 0, 1, 1, window,
                                         nullptr, nullptr, nullptr);
      // The result is taken before anything is freed, and each object is then freed on its own, so
      // a partial failure returns 0 and still leaves nothing behind.
      const bool made = event != nullptr && brush != nullptr && child != nullptr;
      if (event != nullptr) {
        CloseHandle(event);
      }
      if (brush != nullptr) {
        DeleteObject(brush);
      }
      if (child != nullptr) {
        DestroyWindow(child);
      }
      return made;
    }
    // Closing the window ends the message loop and with it the process, which gives back
    // everything leaked so far.
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = LeakerProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = tqe2e::kLeakerClass;
  // The window is never shown; it exists to be found by its class and sent messages. Exit code 1
  // means that it could not be made.
  if (RegisterClassW(&windowClass) == 0 ||
      CreateWindowExW(0, tqe2e::kLeakerClass, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                      instance, nullptr) == nullptr) {
    return 1;
  }
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on an error, so the test for more than 0 ends the
  // loop on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  return 0;
}
