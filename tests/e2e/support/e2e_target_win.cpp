// e2e_target: a small window program that the tests of the end-to-end helpers drive.
//   e2e_target exit N                  ends with exit code N
//   e2e_target window CLASS TITLE      a window at 100,100 (300 x 200) until it is closed; a click
//                                      ends it: left 10, right 11, left double click 12
//   e2e_target messagebox TEXT CAPTION a message box; ends with its result (IDOK 1)
//   e2e_target menu                    a window "E2E Menu Owner" that opens a popup menu on
//                                      WM_APP; ends with the chosen command, 0 when none
#include <windows.h>

#include <string>

namespace {

constexpr UINT kOpenMenu = WM_APP;
constexpr UINT_PTR kClickTimer = 1;
constexpr int kOwnerDrawHeight = 20;

int clickCode = 0;

void OpenMenu(HWND window) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 900, L"&Status");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 901, L"Grayed");
  AppendMenuW(menu, MF_STRING | MF_CHECKED, 902, L"Checked");
  AppendMenuW(menu, MF_OWNERDRAW, 920, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(0x5A)));
  SetForegroundWindow(window);
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 120, 120, 0, window, nullptr));
  DestroyMenu(menu);
  PostQuitMessage(static_cast<int>(chosen));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kOpenMenu:
      OpenMenu(window);
      return 0;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      measure->itemWidth = 100;
      measure->itemHeight = kOwnerDrawHeight;
      return TRUE;
    }
    case WM_DRAWITEM:
      return TRUE;
    // A single click ends the program only when no second click follows in time.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (clickCode == 0) {
        clickCode = message == WM_LBUTTONUP ? 10 : 11;
        SetTimer(window, kClickTimer, GetDoubleClickTime() + 200, nullptr);
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      PostQuitMessage(12);
      return 0;
    case WM_TIMER:
      KillTimer(window, kClickTimer);
      PostQuitMessage(clickCode);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

HWND CreateTargetWindow(const wchar_t* className, const wchar_t* title) {
  WNDCLASSW windowClass = {};
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, className, title, WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 100,
                                300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
  UpdateWindow(window);
  return window;
}

int MessageLoop() {
  MSG message = {};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"exit" && argc == 3) {
    return _wtoi(argv[2]);
  }
  if (mode == L"window" && argc == 4) {
    return CreateTargetWindow(argv[2], argv[3]) != nullptr ? MessageLoop() : 2;
  }
  if (mode == L"messagebox" && argc == 4) {
    return MessageBoxW(nullptr, argv[2], argv[3], MB_OK);
  }
  if (mode == L"menu" && argc == 2) {
    return CreateTargetWindow(L"E2ETargetMenu", L"E2E Menu Owner") != nullptr ? MessageLoop() : 2;
  }
  return 2;
}
