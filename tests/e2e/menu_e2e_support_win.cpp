#include "menu_e2e_support_win.h"

#include <fstream>
#include <iterator>

#include "base/temp_folder_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "canvas_win.h"
#include "e2e_x11_win.h"

namespace menue2e {

bool TrayIconPoint(POINT& point, std::wstring& error) {
  const HWND tray = tqe2e::WaitForTopLevelWindow(nullptr, L"Wine System Tray", 0, 10000);
  if (tray == nullptr) {
    error = L"no \"Wine System Tray\" window";
    return false;
  }
  // The icons sit in a row from the left, each a small icon with a border of 2 on every side.
  const int slot = GetSystemMetrics(SM_CXSMICON) + 4;
  point = {slot / 2, slot / 2};
  return ClientToScreen(tray, &point) != FALSE;
}

bool MapMenuRows(HWND popup, std::size_t itemCount, std::vector<int>& rows, std::wstring& error) {
  RECT rect = {};
  if (!GetWindowRect(popup, &rect)) {
    error = L"the popup menu is gone";
    return false;
  }
  std::vector<int> first(itemCount, -1);
  std::vector<int> last(itemCount, -1);
  const int x = (rect.left + rect.right) / 2;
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
  rows.assign(itemCount, -1);
  for (std::size_t i = 0; i < itemCount; ++i) {
    rows[i] = first[i] < 0 ? -1 : (first[i] + last[i]) / 2;
  }
  return true;
}

bool ScreenPart(const std::wstring& pngPath, const RECT& part, Pixels& pixels,
                std::wstring& error) {
  const std::wstring rawPath = pngPath + L".rgb";
  pixels.width = part.right - part.left;
  pixels.height = part.bottom - part.top;
  const std::string crop = std::to_string(pixels.width) + "x" + std::to_string(pixels.height) +
                           "+" + std::to_string(part.left) + "+" + std::to_string(part.top);
  std::string output;
  if (!tqe2e::RunLinuxCommand("convert " + tqe2e::ShellQuote(tqe2e::UnixPath(pngPath)) + " -crop " +
                                  crop + " +repage -depth 8 " +
                                  tqe2e::ShellQuote("rgb:" + tqe2e::UnixPath(rawPath)),
                              30000, output, error)) {
    return false;
  }
  std::ifstream in(rawPath.c_str(), std::ios::binary);
  pixels.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  in.close();
  DeleteFileW(rawPath.c_str());
  if (pixels.rgb.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 3) {
    error = L"the cropped screenshot has the wrong size";
    return false;
  }
  return true;
}

bool BitmapPixels(const std::wstring& modulePath, UINT id, Pixels& pixels) {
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
    pixels.rgb.push_back(static_cast<std::uint8_t>((p >> 16) & 0xff));
    pixels.rgb.push_back(static_cast<std::uint8_t>((p >> 8) & 0xff));
    pixels.rgb.push_back(static_cast<std::uint8_t>(p & 0xff));
  }
  return true;
}

}  // namespace menue2e
