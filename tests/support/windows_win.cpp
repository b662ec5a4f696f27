/*
 * Finds top-level windows by one enumeration and a filter, and builds the handling of message
 * boxes on that: a box is looked up through FindTopLevelWindow inside a WaitUntil poll, read
 * through ReadWindowText and closed by a posted command. Nothing is kept between calls, and a
 * returned handle is only a snapshot, since its window can be destroyed at any moment. The filter
 * reads the system's stored title, while ReadWindowText asks the window itself and so needs a time
 * limit.
 */
#include "windows_win.h"

#include "wait_until.h"

namespace tqtest {
namespace {

// Bounds one WM_GETTEXT. WaitForMessageBox sends two, so slow answers can add about 10 seconds to
// its own time-out.
constexpr DWORD kSendTimeoutMs = 5000;

DWORD ProcessOf(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return processId;
}

}  // namespace

std::vector<HWND> TopLevelWindows(const wchar_t* className, const wchar_t* title) {
  // EnumWindows walks a list taken before the first call; FindWindowExW's walk from the previous
  // window ends early when that window is destroyed in between.
  std::vector<HWND> all;
  // A lambda without captures converts to the callback pointer, so the vector travels through
  // LPARAM; returning TRUE keeps the walk going.
  EnumWindows(
      [](HWND window, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> matching;
  for (const HWND window : all) {
    wchar_t name[256] = {};
    // A window destroyed since the listing gives no class name and so drops out when a class is
    // wanted.
    const bool classMatches = className == nullptr || (GetClassNameW(window, name, 256) > 0 &&
                                                       lstrcmpiW(name, className) == 0);
    // The system's copy of the title, read without asking a window that may hang.
    wchar_t text[512] = {};
    if (title != nullptr) {
      InternalGetWindowText(window, text, 512);
    }
    const bool titleMatches = title == nullptr || lstrcmpiW(text, title) == 0;
    if (classMatches && titleMatches) {
      matching.push_back(window);
    }
  }
  return matching;
}

HWND FindTopLevelWindow(const wchar_t* className, const wchar_t* title, DWORD processId,
                        bool visibleOnly) {
  for (const HWND window : TopLevelWindows(className, title)) {
    if ((processId == 0 || ProcessOf(window) == processId) &&
        (!visibleOnly || IsWindowVisible(window))) {
      return window;
    }
  }
  return nullptr;
}

bool ReadWindowText(HWND window, std::wstring& text) {
  wchar_t buffer[4096] = {};
  DWORD_PTR length = 0;
  // On failure the caller's text stays untouched. On success the message's result is the number of
  // characters copied, without the terminator.
  if (!SendMessageTimeoutW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0],
                           reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                           &length)) {
    return false;
  }
  text.assign(buffer, length);
  return true;
}

HWND MakeWindowOfClass(const wchar_t* className) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  // The result is not read: for a name registered before, this call fails and the existing class
  // serves CreateWindowExW.
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, className, L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

bool WaitForMessageBox(DWORD processId, DWORD timeoutMs, MessageBoxText& box) {
  // Cleared first, so that a time-out leaves no handle or text of an earlier box.
  box = {};
  WaitUntil(timeoutMs, [&] {
    box.window = FindTopLevelWindow(L"#32770", nullptr, processId, true);
    return box.window != nullptr;
  });
  // The text is the static control 0xFFFF, as in every message box.
  HWND text = box.window != nullptr ? GetDlgItem(box.window, 0xFFFF) : nullptr;
  return text != nullptr && ReadWindowText(box.window, box.caption) &&
         ReadWindowText(text, box.text);
}

bool CloseMessageBoxWithOk(HWND box, DWORD timeoutMs) {
  HWND ok = GetDlgItem(box, IDOK);
  // Posted, not sent, so the caller does not wait for the box's thread here; the wait below has
  // its own limit.
  if (ok == nullptr ||
      !PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok))) {
    return false;
  }
  // A closed box's window may stay, hidden.
  return WaitUntil(timeoutMs, [box] { return !IsWindow(box) || !IsWindowVisible(box); });
}

}  // namespace tqtest
