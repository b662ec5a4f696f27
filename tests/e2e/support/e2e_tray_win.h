// Wine's notification area as a person sees it: its "Wine System Tray" window holds one child
// window per icon, in the order the icons were added, which is where a click on an icon lands. And
// a notification area that is busy, as one is at logon.
#pragma once

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "base/unique_handle_win.h"

namespace tqe2e {

// The icon windows shown in Wine's tray, left to right; empty when there is no tray.
std::vector<HWND> TrayIconWindows();

// Waits up to TIMEOUT_MS until the tray shows COUNT icons; true when it does.
bool WaitForTrayIconCount(std::size_t count, DWORD timeoutMs);

// Waits up to TIMEOUT_MS until the tray shows exactly one icon window that is not in BEFORE (the
// icon windows listed before a program was started): that program's icon. nullptr when none, or
// more than one, appeared.
HWND WaitForNewTrayIcon(const std::vector<HWND>& before, DWORD timeoutMs);

// Asks the shell whether it holds the icon ID of OWNER (a window of any process): an empty change
// of the icon succeeds only for an icon it holds.
bool ShellHasIcon(HWND owner, UINT id = 0);

// The screen position of an icon window's centre.
POINT CentreOf(HWND window);

// The tooltip that the shell shows for an icon window when the pointer rests on it: the pointer
// is moved away, then onto the icon (xdotool), and the visible tooltip window's text is read.
bool ReadTrayTooltip(HWND icon, DWORD timeoutMs, std::wstring& text, std::wstring& error);

}  // namespace tqe2e
