// The driver's owner-drawn menu items: appended with their text, so that screen readers, the
// keyboard and any reader of the menu find it; measured; drawn with the picture in front of the
// text and the system's shield over the picture of the driver-update item. Sizes and positions
// come from item_layout.h for the DPI of the monitor the menu opens on; every GDI object made here
// is deleted or deselected again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "menu/item_layout.h"

namespace tq {

// Appends an owner-drawn item ID that carries TEXT (copied by the menu) and DATA as its item data;
// the append's result.
BOOL AppendOwnerDrawnEntry(HMENU popup, UINT id, const char16_t* text, ULONG_PTR data);

// The item's width (the menu check mark's width and the text's, measured in an information context
// of the display) and height (the menu bar's), for a display of DPI. At another DPI than 96 the
// width covers at least the drawing: the text after BITMAP's place, in the menu's font.
void MeasureExMenuItem(MEASUREITEMSTRUCT& item, std::u16string_view text, HBITMAP bitmap = nullptr,
                       std::uint32_t dpi = kDefaultDpi);

// Fills the item with its state's background, copies BITMAP (when there is one) to its place,
// smoothly scaled at another DPI than 96, puts the shield over it when IS_DRIVER_UPDATE says so
// (asked only for an item with a bitmap), and writes TEXT as it is (an ampersand is drawn). The
// context's colours are restored. True when the shield was drawn.
bool DrawExMenuItem(const DRAWITEMSTRUCT& item, HBITMAP bitmap, std::u16string_view text,
                    const std::function<bool()>& isDriverUpdate, std::uint32_t dpi = kDefaultDpi);

}  // namespace tq

// Draws the system's small shield icon 5 units inside X, Y and 4 units smaller than WIDTH and
// HEIGHT, those units scaled for a display of DPI. The stock-icon query's result (S_OK, 0, on
// success), or -1 when the shell module is not loaded or has no such query.
int Tv_SHGetStockSmallIconInfo(HDC dc, int x, int y, int width, int height,
                               std::uint32_t dpi = tq::kDefaultDpi);
