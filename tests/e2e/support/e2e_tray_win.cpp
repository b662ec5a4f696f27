/*
 * Finds the icons in Wine's tray by listing its child windows, and gets an icon's tooltip by
 * resting the pointer on it. Nothing is remembered between calls: each poll lists the tray afresh,
 * and the waits compare that list with a count or with one the caller took earlier. The earlier
 * list has to be taken before the program under test adds its icon, or that icon counts as an old
 * one.
 */
#include "e2e_tray_win.h"

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "e2e_wait.h"
#include "e2e_x11_win.h"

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

// The text of every visible tooltip window, of any process.
BOOL CALLBACK CollectTooltip(HWND window, LPARAM found) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (_wcsicmp(className, L"tooltips_class32") == 0 && IsWindowVisible(window)) {
    wchar_t text[512] = {};
    DWORD_PTR length = 0;
    // WM_GETTEXT is carried across processes; a tooltip answers with the tip it shows.
    if (SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text),
                            SMTO_ABORTIFHUNG, 2000, &length) != 0) {
      reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(text);
    }
  }
  return TRUE;
}

// A visible tooltip without text is listed too, as an empty string; one that does not answer
// within 2000 ms is left out.
std::vector<std::wstring> VisibleTooltips() {
  std::vector<std::wstring> tips;
  EnumWindows(CollectTooltip, reinterpret_cast<LPARAM>(&tips));
  return tips;
}

}  // namespace

std::vector<HWND> TrayIconWindows() {
  std::vector<HWND> icons;
  const HWND tray = FindWindowW(nullptr, kTrayTitle);
  if (tray == nullptr || !IsWindowVisible(tray)) {
    return icons;
  }
  EnumChildWindows(tray, CollectIcon, reinterpret_cast<LPARAM>(&icons));
  // Windows are enumerated in stacking order, so the left edge has to give the order on the
  // screen.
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
  return tqtest::WaitUntil(timeoutMs, [count] { return TrayIconWindows().size() == count; });
}

HWND WaitForNewTrayIcon(const std::vector<HWND>& before, DWORD timeoutMs) {
  HWND found = nullptr;
  tqtest::WaitUntil(timeoutMs, [&] {
    // Each poll starts over, so a handle from an earlier poll is never returned. With A in the
    // list before, a tray of A and B gives B; A, B and C make two added, and the wait goes on.
    found = nullptr;
    int added = 0;
    for (const HWND icon : TrayIconWindows()) {
      if (std::find(before.begin(), before.end(), icon) == before.end()) {
        found = icon;
        ++added;
      }
    }
    found = added == 1 ? found : nullptr;
    return found != nullptr;
  });
  return found;
}

bool ShellHasIcon(HWND owner, UINT id) {
  // The flags stay 0, so the change touches nothing and only the shell's answer matters.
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

bool ReadTrayTooltip(HWND icon, DWORD timeoutMs, std::wstring& text, std::wstring& error) {
  const POINT centre = CentreOf(icon);
  // Away first, so that the tip of another icon is gone before this one is asked for.
  if (!MoveTo(centre.x + 300, centre.y + 300, error)) {
    return false;
  }
  // One deadline covers both waits: with 2000 ms given, an old tip that takes 600 ms to go leaves
  // 1400 ms for the new one.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!VisibleTooltips().empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!MoveTo(centre.x, centre.y, error)) {
    return false;
  }
  while (std::chrono::steady_clock::now() < end) {
    for (const std::wstring& tip : VisibleTooltips()) {
      // A tip that is shown but still has no text is passed over until it has some or the time is
      // out.
      if (!tip.empty()) {
        text = tip;
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error = L"no tooltip shown for the icon";
  return false;
}

}  // namespace tqe2e
