// Drawing the driver's owner-drawn menu items: the measured size, the item with its picture in
// front of its text, and the system's shield over the picture of the driver-update item. The
// positions come from item_layout.h; every GDI object made here is deleted or deselected again.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

namespace tq {

// The item's width (the menu check mark's width and the text's, measured in an information context
// of the display) and height (the menu bar's).
void MeasureExMenuItem(MEASUREITEMSTRUCT& item, std::u16string_view text);

// Fills the item with its state's background, copies BITMAP (when there is one) to its place,
// puts the shield over it when IS_DRIVER_UPDATE says so (asked only for an item with a bitmap),
// and writes TEXT as it is (an ampersand is drawn). The context's colours are restored.
void DrawExMenuItem(const DRAWITEMSTRUCT& item, HBITMAP bitmap, std::u16string_view text,
                    const std::function<bool()>& isDriverUpdate);

}  // namespace tq

// Draws the system's small shield icon 5 units inside X, Y and 4 units smaller than WIDTH and
// HEIGHT. The stock-icon query's result (S_OK, 0, on success), or -1 when the shell module is not
// loaded or has no such query.
int Tv_SHGetStockSmallIconInfo(HDC dc, int x, int y, int width, int height);
