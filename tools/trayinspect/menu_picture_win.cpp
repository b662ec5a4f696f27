#include "menu_picture_win.h"

#include <cwchar>

#include "dib_canvas_win.h"

namespace trayinspect {
namespace {

// The popup menu's window class.
constexpr wchar_t kPopupClass[] = L"#32768";
// Where the menu opens on the screen.
constexpr int kMenuX = 40;
constexpr int kMenuY = 40;
// The owner's timer runs inside the menu's own message loop; it looks for the shown menu this
// often, and gives up after this many looks.
constexpr UINT kLookInterval = 100;
constexpr int kMaxLooks = 50;
constexpr UINT_PTR kLookTimer = 0x7149;
constexpr wchar_t kCaptureProperty[] = L"trayinspect.menuPicture";

struct Capture {
  HMENU popup = nullptr;
  MenuPicture* picture = nullptr;
  int looks = 0;
  bool taken = false;
};

BOOL CALLBACK FindPopupWindow(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  if (IsWindowVisible(window) && GetClassNameW(window, name, 16) > 0 &&
      std::wcscmp(name, kPopupClass) == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// The window's pixels as it draws itself for printing (frame, items, owner-drawn items through
// the owner), and each item's place relative to the window.
bool TakeWindow(HWND window, HMENU popup, MenuPicture& picture) {
  RECT frame = {};
  if (!GetWindowRect(window, &frame) || frame.right <= frame.left || frame.bottom <= frame.top) {
    return false;
  }
  UpdateWindow(window);
  const DibCanvas canvas(frame.right - frame.left, frame.bottom - frame.top);
  if (!canvas) {
    return false;
  }
  SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(canvas.Dc()),
               PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  picture.image = canvas.Image();
  picture.places.clear();
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    RECT place = {};
    GetMenuItemRect(nullptr, popup, static_cast<UINT>(i), &place);
    OffsetRect(&place, -frame.left, -frame.top);
    picture.places.push_back(place);
  }
  return true;
}

void CALLBACK LookForMenu(HWND owner, UINT, UINT_PTR timer, DWORD) {
  auto* capture = static_cast<Capture*>(GetPropW(owner, kCaptureProperty));
  if (capture == nullptr) {
    KillTimer(owner, timer);
    return;
  }
  HWND window = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindPopupWindow, reinterpret_cast<LPARAM>(&window));
  if (window == nullptr && ++capture->looks < kMaxLooks) {
    return;
  }
  capture->taken = window != nullptr && TakeWindow(window, capture->popup, *capture->picture);
  KillTimer(owner, timer);
  EndMenu();
}

}  // namespace

bool TakeMenuPicture(HWND owner, HMENU popup, MenuPicture& picture) {
  Capture capture;
  capture.popup = popup;
  capture.picture = &picture;
  if (!SetPropW(owner, kCaptureProperty, &capture)) {
    return false;
  }
  SetForegroundWindow(owner);
  if (SetTimer(owner, kLookTimer, kLookInterval, LookForMenu) != 0) {
    // No command comes of it: the chosen item, none, is only returned.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, kMenuX,
                   kMenuY, 0, owner, nullptr);
    KillTimer(owner, kLookTimer);
  }
  RemovePropW(owner, kCaptureProperty);
  return capture.taken;
}

}  // namespace trayinspect
