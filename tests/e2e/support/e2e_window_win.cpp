#include "e2e_window_win.h"

#include <cstring>
#include <memory>
#include <utility>

#include "base/unique_handle_win.h"
#include "e2e_failure.h"
#include "e2e_remote_win.h"
#include "e2e_wait.h"
#include "menu_probe_win.h"

namespace tqe2e {
namespace {

constexpr DWORD kSendTimeoutMs = 5000;
constexpr UINT kGetMenuHandle = 0x01E1;  // MN_GETHMENU

template <typename Find>
HWND PollForWindow(DWORD timeoutMs, Find find) {
  HWND found = nullptr;
  WaitUntil(timeoutMs, [&] { return (found = find()) != nullptr; });
  return found;
}

// A closed menu's window may stay, hidden.
bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  return WaitUntil(timeoutMs, [window] { return !IsWindow(window) || !IsWindowVisible(window); });
}

DWORD ProcessOf(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return processId;
}

// The first top-level window of class CLASS_NAME and title TITLE (nullptr: any) of PROCESS_ID
// (0: any); only visible ones when VISIBLE_ONLY.
HWND FindTopLevel(const wchar_t* className, const wchar_t* title, DWORD processId,
                  bool visibleOnly) {
  for (const HWND window : TopLevelWindows(className, title)) {
    if ((processId == 0 || ProcessOf(window) == processId) &&
        (!visibleOnly || IsWindowVisible(window))) {
      return window;
    }
  }
  return nullptr;
}

// WM_GETTEXT works across processes, where GetWindowTextW may not ask the window.
bool ReadWindowText(HWND window, std::wstring& text) {
  wchar_t buffer[4096] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0],
                           reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                           &length)) {
    return false;
  }
  text.assign(buffer, length);
  return true;
}

std::wstring ProbePath() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"TQ_E2E_MENU_PROBE", buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    return std::wstring(buffer, length);
  }
  const DWORD own = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  const std::wstring path(buffer, own < MAX_PATH ? own : 0);
  return path.substr(0, path.find_last_of(L'\\') + 1) + kProbeModule;
}

}  // namespace

std::vector<HWND> TopLevelWindows(const wchar_t* className, const wchar_t* title) {
  // EnumWindows walks a list taken before the first call; FindWindowExW's walk from the previous
  // window ends early when that window is destroyed in between.
  std::vector<HWND> all;
  EnumWindows(
      [](HWND window, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> matching;
  for (const HWND window : all) {
    wchar_t name[256] = {};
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

HWND MakeWindowOfClass(const wchar_t* className) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, className, L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

HWND WaitForTopLevelWindow(const wchar_t* className, const wchar_t* title, DWORD processId,
                           DWORD timeoutMs) {
  return PollForWindow(timeoutMs, [&] { return FindTopLevel(className, title, processId, false); });
}

HWND WaitUntilRunning(const Process& process, const wchar_t* className, const wchar_t* title,
                      DWORD timeoutMs, const std::function<bool(HWND)>& running) {
  HWND window = nullptr;
  bool ready = false;
  WaitUntil(timeoutMs, [&] {
    if (!process.Running()) {
      return true;
    }
    window = FindTopLevel(className, title, process.Id(), false);
    ready = window != nullptr && running(window);
    return ready;
  });
  return ready ? window : nullptr;
}

bool WaitForMessageBox(DWORD processId, DWORD timeoutMs, MessageBoxText& box) {
  box = {};
  box.window =
      PollForWindow(timeoutMs, [&] { return FindTopLevel(L"#32770", nullptr, processId, true); });
  // The text is the static control 0xFFFF, as in every message box.
  HWND text = box.window != nullptr ? GetDlgItem(box.window, 0xFFFF) : nullptr;
  return text != nullptr && ReadWindowText(box.window, box.caption) &&
         ReadWindowText(text, box.text);
}

bool CloseMessageBoxWithOk(HWND box, DWORD timeoutMs) {
  HWND ok = GetDlgItem(box, IDOK);
  if (ok == nullptr ||
      !PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok))) {
    return false;
  }
  return WaitUntilGone(box, timeoutMs);
}

HWND WaitForPopupMenu(DWORD processId, DWORD timeoutMs) {
  return PollForWindow(timeoutMs,
                       [&] { return FindTopLevel(L"#32768", nullptr, processId, true); });
}

bool ReadPopupMenu(HWND popup, std::vector<MenuItem>& items, std::wstring& error) {
  items.clear();
  error.clear();
  DWORD_PTR menu = 0;
  if (!SendMessageTimeoutW(popup, kGetMenuHandle, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &menu) ||
      menu == 0) {
    return Failed(error, L"the popup window names no menu");
  }
  auto request = std::make_unique<MenuProbeRequest>();
  std::memset(request.get(), 0, sizeof *request);
  request->menu = menu;
  const DWORD processId = ProcessOf(popup);
  if (processId == GetCurrentProcessId()) {
    ReadMenuItems(*request);
  } else if (!RunInProcess(processId, ProbePath(), kProbeEntry, request.get(), sizeof *request,
                           error)) {
    return false;
  }
  if (request->count < 0) {
    return Failed(error, L"the menu of the popup window is unknown in its process", 0);
  }
  if (request->count > kProbeMaxItems) {
    return Failed(error, L"the menu has more than " + std::to_wstring(kProbeMaxItems) + L" items",
                  0);
  }
  for (int i = 0; i < request->count; ++i) {
    const MenuProbeItem& read = request->items[i];
    if (read.read == 0) {
      items.clear();
      return Failed(error, L"item " + std::to_wstring(i) + L" of the menu cannot be read", 0);
    }
    MenuItem item;
    item.id = read.id;
    item.type = read.type;
    item.state = read.state;
    item.data = static_cast<ULONG_PTR>(read.data);
    item.text = read.text;
    if (read.placed != 0) {
      item.place = RECT{read.left, read.top, read.right, read.bottom};
    }
    items.push_back(std::move(item));
  }
  return true;
}

bool OpenPopupMenu(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                   HWND& popup, std::vector<MenuItem>& items, std::wstring& error) {
  popup = nullptr;
  items.clear();
  if (!PostMessageW(window, message, wParam, lParam)) {
    return Failed(error, L"cannot post the message that opens the menu");
  }
  popup = WaitForPopupMenu(ProcessOf(window), timeoutMs);
  if (popup == nullptr) {
    return Failed(error, L"no popup menu appeared within " + std::to_wstring(timeoutMs) + L" ms",
                  0);
  }
  return ReadPopupMenu(popup, items, error);
}

bool ClosePopupMenu(HWND popup, DWORD timeoutMs) {
  return PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0) && WaitUntilGone(popup, timeoutMs);
}

}  // namespace tqe2e
