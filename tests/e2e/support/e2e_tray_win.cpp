#include "e2e_tray_win.h"

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tqe2e {
namespace {

constexpr wchar_t kTrayTitle[] = L"Wine System Tray";
constexpr wchar_t kIconClass[] = L"__winex11_tray_icon";

BOOL CALLBACK CollectIcon(HWND window, LPARAM found) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (wcscmp(className, kIconClass) == 0 && IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> TrayIconWindows() {
  std::vector<HWND> icons;
  const HWND tray = FindWindowW(nullptr, kTrayTitle);
  if (tray == nullptr || !IsWindowVisible(tray)) {
    return icons;
  }
  EnumChildWindows(tray, CollectIcon, reinterpret_cast<LPARAM>(&icons));
  std::sort(icons.begin(), icons.end(), [](HWND a, HWND b) {
    RECT first = {};
    RECT second = {};
    GetWindowRect(a, &first);
    GetWindowRect(b, &second);
    return first.left < second.left;
  });
  return icons;
}

bool WaitForTrayIconCount(std::size_t count, DWORD timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (TrayIconWindows().size() != count) {
    if (std::chrono::steady_clock::now() >= end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool ShellHasIcon(HWND owner, UINT id) {
  NOTIFYICONDATAW record = {};
  record.cbSize = sizeof record;
  record.hWnd = owner;
  record.uID = id;
  return Shell_NotifyIconW(NIM_MODIFY, &record) != FALSE;
}

POINT CentreOf(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace tqe2e
