/*
 * Finds a popup's item rows by moving the pointer down it and reading back which item is
 * highlighted, turns a module's bitmap into RGB bytes, and opens the tray menu with posted
 * messages.
 */
#include "menu_e2e_support_win.h"

#include "base/unique_handle_win.h"
#include "canvas_win.h"
#include "frame/main_frame_win.h"

namespace tqe2e {

bool MapMenuRows(HWND popup, std::size_t itemCount, std::vector<int>& rows, std::wstring& error) {
  RECT rect = {};
  if (!GetWindowRect(popup, &rect)) {
    error = L"the popup menu is gone";
    return false;
  }
  std::vector<int> first(itemCount, -1);
  std::vector<int> last(itemCount, -1);
  const int x = (rect.left + rect.right) / 2;
  // Steps of 3 pixels save pointer moves but can miss a thinner row. An item highlighted from y =
  // 103 to 118 gets (103 + 118) / 2 = 110.
  for (int y = rect.top + 1; y < rect.bottom; y += 3) {
    std::vector<tqe2e::MenuItem> items;
    if (!tqe2e::MoveTo(x, y, error) || !tqe2e::ReadPopupMenu(popup, items, error)) {
      return false;
    }
    for (std::size_t i = 0; i < items.size() && i < itemCount; ++i) {
      if ((items[i].state & MFS_HILITE) != 0) {
        first[i] = first[i] < 0 ? y : first[i];
        last[i] = y;
      }
    }
  }
  // Filled only after the whole scan, so a failure leaves the caller's rows as they were.
  rows.assign(itemCount, -1);
  for (std::size_t i = 0; i < itemCount; ++i) {
    rows[i] = first[i] < 0 ? -1 : (first[i] + last[i]) / 2;
  }
  return true;
}

bool BitmapPixels(const std::wstring& modulePath, UINT id, tqe2e::Pixels& pixels) {
  const tq::UniqueModule module(
      LoadLibraryExW(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  const tq::UniqueBitmap bitmap(module ? LoadBitmapW(module.Get(), MAKEINTRESOURCEW(id)) : nullptr);
  const std::vector<std::uint32_t> bgra =
      tqtest::BitmapPixels(bitmap.Get(), pixels.width, pixels.height);
  if (bgra.empty()) {
    return false;
  }
  pixels.rgb.clear();
  for (const std::uint32_t p : bgra) {
    // Red comes first and the top byte is dropped: 0xFF102030 becomes 10, 20, 30 in hex.
    pixels.rgb.push_back(static_cast<std::uint8_t>((p >> 16) & 0xff));
    pixels.rgb.push_back(static_cast<std::uint8_t>((p >> 8) & 0xff));
    pixels.rgb.push_back(static_cast<std::uint8_t>(p & 0xff));
  }
  return true;
}

HWND RightClickByCallback(HWND frame, DWORD processId) {
  // Posted, since a send would block here for as long as the handler tracks its menu.
  PostMessageW(frame, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
  PostMessageW(frame, WM_TRAYNOTIFY, 0, WM_RBUTTONUP);
  return tqe2e::WaitForPopupMenu(processId, 10000);
}

}  // namespace tqe2e
