/*
 * Polls for windows until they appear, and reads a popup menu in the process that owns it. Opening
 * a menu goes from a posted message to the wait for the popup window, then to the menu handle
 * behind that window, and last to a request that is filled in by the owning process. The items are
 * copied out of the request only after its count has been checked. A failed read leaves the item
 * list empty and a message in the error string.
 */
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

// FIND is called on each poll and its last result is kept, so a time-out gives nullptr without a
// look at what the wait returned.
template <typename Find>
HWND PollForWindow(DWORD timeoutMs, Find find) {
  HWND found = nullptr;
  tqtest::WaitUntil(timeoutMs, [&] { return (found = find()) != nullptr; });
  return found;
}

// A closed menu's window may stay, hidden.
bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  return tqtest::WaitUntil(timeoutMs,
                           [window] { return !IsWindow(window) || !IsWindowVisible(window); });
}

DWORD ProcessOf(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return processId;
}

std::wstring ProbePath() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"TQ_E2E_MENU_PROBE", buffer, MAX_PATH);
  // A length of MAX_PATH or more means that the value did not fit; the folder of the test program
  // is used then, as when the variable is not set.
  if (length > 0 && length < MAX_PATH) {
    return std::wstring(buffer, length);
  }
  const DWORD own = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  const std::wstring path(buffer, own < MAX_PATH ? own : 0);
  // For C:\t\a.exe the last backslash is at 4, so the first 5 characters, C:\t\, are kept. With no
  // backslash, npos + 1 wraps to 0 and the bare module name remains.
  return path.substr(0, path.find_last_of(L'\\') + 1) + kProbeModule;
}

}  // namespace

HWND WaitForTopLevelWindow(const wchar_t* className, const wchar_t* title, DWORD processId,
                           DWORD timeoutMs) {
  return PollForWindow(
      timeoutMs, [&] { return tqtest::FindTopLevelWindow(className, title, processId, false); });
}

HWND WaitUntilRunning(const Process& process, const wchar_t* className, const wchar_t* title,
                      DWORD timeoutMs, const std::function<bool(HWND)>& running) {
  HWND window = nullptr;
  bool ready = false;
  tqtest::WaitUntil(timeoutMs, [&] {
    // True here only stops the polling: READY is still false, so an ended program gives nullptr.
    if (!process.Running()) {
      return true;
    }
    window = tqtest::FindTopLevelWindow(className, title, process.Id(), false);
    ready = window != nullptr && running(window);
    return ready;
  });
  return ready ? window : nullptr;
}

HWND WaitForPopupMenu(DWORD processId, DWORD timeoutMs) {
  // Only a visible window will do, since a closed menu may leave its window behind, hidden.
  return PollForWindow(
      timeoutMs, [&] { return tqtest::FindTopLevelWindow(L"#32768", nullptr, processId, true); });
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
  // The test program's own menu is read directly; only another process needs the probe module
  // loaded.
  if (processId == GetCurrentProcessId()) {
    ReadMenuItems(*request);
  } else if (!RunInProcess(processId, ProbePath(), kProbeEntry, request.get(), sizeof *request,
                           error)) {
    return false;
  }
  if (request->count < 0) {
    return Failed(error, L"the menu of the popup window is unknown in its process", 0);
  }
  // Too long a menu is refused as a whole, not cut short. A count of 0 passes and gives an empty
  // list.
  if (request->count > kProbeMaxItems) {
    return Failed(error, L"the menu has more than " + std::to_wstring(kProbeMaxItems) + L" items",
                  0);
  }
  for (int i = 0; i < request->count; ++i) {
    const MenuProbeItem& read = request->items[i];
    if (read.read == 0) {
      // The items read so far are dropped, so that a caller never takes part of a menu for all of
      // it.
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
  // Posted, not sent: a window that opens its menu inside the message handler would not return
  // from a sent message until the menu closed. The wait below takes any visible popup of that
  // process, so none should be open beforehand.
  if (!PostMessageW(window, message, wParam, lParam)) {
    return Failed(error, L"cannot post the message that opens the menu");
  }
  popup = WaitForPopupMenu(ProcessOf(window), timeoutMs);
  if (popup == nullptr) {
    return Failed(error, L"no popup menu appeared within " + std::to_wstring(timeoutMs) + L" ms",
                  0);
  }
  // When only the read fails, POPUP still names the open menu, and the caller can close it.
  return ReadPopupMenu(popup, items, error);
}

bool ClosePopupMenu(HWND popup, DWORD timeoutMs) {
  // A popup that is already destroyed cannot be posted to, which gives false without a wait.
  return PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0) && WaitUntilGone(popup, timeoutMs);
}

}  // namespace tqe2e
