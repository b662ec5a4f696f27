// Windows of the programs under test, as a person sees them: top-level windows of a running program
// and popup menus, each waited for with a time-out. Windows of a class and message boxes are the
// tests' support below (windows_win.h).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e_process_win.h"
#include "windows_win.h"

namespace tqe2e {

// Waits up to TIMEOUT_MS for a top-level window, shown or hidden, of class CLASS_NAME and title
// TITLE (nullptr: any) that belongs to PROCESS_ID (0: any process). The window, or nullptr.
HWND WaitForTopLevelWindow(const wchar_t* className, const wchar_t* title, DWORD processId,
                           DWORD timeoutMs);

// Waits up to TIMEOUT_MS until PROCESS has a top-level window of CLASS_NAME and TITLE of which
// RUNNING says that the program runs; that window, or nullptr when the time ran out or the program
// ended first.
HWND WaitUntilRunning(const Process& process, const wchar_t* className, const wchar_t* title,
                      DWORD timeoutMs, const std::function<bool(HWND)>& running);

struct MenuItem {
  UINT id = 0;
  UINT type = 0;   // MFT_*
  UINT state = 0;  // MFS_*
  ULONG_PTR data = 0;
  std::wstring text;  // empty for separators and items that carry none
  RECT place = {};    // on the screen while the menu is shown; empty otherwise
};

// Waits for a visible popup menu window (class "#32768") of PROCESS_ID.
HWND WaitForPopupMenu(DWORD processId, DWORD timeoutMs);

// Reads the items of the menu that the popup window shows (MN_GETHMENU, GetMenuItemInfoW). Under
// Wine a menu can be read only in its own process, so for another process the probe module
// (tqmenuprobe.dll, from TQ_E2E_MENU_PROBE or beside the test program) is loaded into that
// process for the read and unloaded again. False with a message in ERROR on failure.
bool ReadPopupMenu(HWND popup, std::vector<MenuItem>& items, std::wstring& error);

// Posts MESSAGE to WINDOW (for the tray program: 1124 with the mouse message 516), waits for the
// popup menu of WINDOW's process and reads it.
bool OpenPopupMenu(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                   HWND& popup, std::vector<MenuItem>& items, std::wstring& error);

// Closes the popup menu as the Escape key does; true once it is gone.
bool ClosePopupMenu(HWND popup, DWORD timeoutMs = 5000);

}  // namespace tqe2e
