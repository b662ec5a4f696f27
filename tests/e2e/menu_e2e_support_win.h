// What the popup menu's end-to-end tests need beyond the shared helpers: the icon in Wine's
// notification area, the menu's rows found by pointing at them, and a screenshot's pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e_process_win.h"
#include "e2e_window_win.h"

namespace menue2e {

// The screen position of the middle of the first icon in Wine's notification area.
bool TrayIconPoint(POINT& point, std::wstring& error);

// The screen rows of a popup menu's items: for each item position, the vertical middle of the
// rows at which pointing highlights it (-1 for items that never highlight, as separators).
bool MapMenuRows(HWND popup, std::size_t itemCount, std::vector<int>& rows, std::wstring& error);

// A part of the screen as 8-bit RGB triples, row by row, from a screenshot of the whole display.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  COLORREF At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
};
bool ScreenPart(const std::wstring& pngPath, const RECT& part, Pixels& pixels, std::wstring& error);

// A bitmap resource of a module as pixels.
bool BitmapPixels(const std::wstring& modulePath, UINT id, Pixels& pixels);

}  // namespace menue2e
