// What the popup menu's end-to-end tests need beyond the shared helpers: the menu's rows found by
// pointing at them, and a module's bitmap as pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e_process_win.h"
#include "e2e_window_win.h"
#include "e2e_x11_win.h"

namespace tqe2e {

// The screen rows of a popup menu's items: for each item position, the vertical middle of the
// rows at which pointing highlights it (-1 for items that never highlight, as separators).
bool MapMenuRows(HWND popup, std::size_t itemCount, std::vector<int>& rows, std::wstring& error);

// The shell's right button on the icon of the instance FRAME of process PROCESS_ID, told through
// the icon's callback message; the popup that opens, or null when none opened within 10 s.
HWND RightClickByCallback(HWND frame, DWORD processId);

// A bitmap resource of a module as pixels.
bool BitmapPixels(const std::wstring& modulePath, UINT id, tqe2e::Pixels& pixels);

}  // namespace tqe2e
