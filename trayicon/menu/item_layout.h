// The arithmetic of the owner-drawn extra menu items: which slot an item identifier names, the
// measured size, where the bitmap, the shield and the text go inside the item's rectangle, and the
// system colours by the item's state. The drawing code passes in what the device context measured
// and the DPI of the monitor the menu opens on.
#pragma once

#include <cstdint>
#include <optional>

#include "base/menu_ids.h"

namespace tq {

// The resolution the layout's units and the driver's pictures are made for. At it every size is as
// written; at any other each scales by DPI / 96, rounded to the nearest unit (halves away from
// zero). A DPI of 0 counts as 96.
inline constexpr std::uint32_t kDefaultDpi = 96;
std::int32_t ScaleToDpi(std::int32_t units, std::uint32_t dpi);

// The slot index of an extra item's identifier (920 to 998, one slot each), or -1 for any other.
int ExMenuSlotOf(std::int64_t itemId);

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Extent {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct Box {
  Point origin;
  Extent size;
  friend bool operator==(const Box&, const Box&) = default;
};

// The measured item: the menu check mark's width plus the text's width (measured in the system font
// of an information context), and the menu bar's height, each for the menu's DPI. The bitmap is not
// included; at 96 DPI the menu's own layout makes room for the wider drawing. At any other DPI the
// width is at least DRAWN_WIDTH (DrawnItemWidth), since the system font need not grow with the DPI
// as the menu's font and the drawing do.
Extent MeasuredItemSize(std::int32_t menuCheckWidth, std::int32_t menuHeight, Extent text,
                        std::uint32_t dpi = kDefaultDpi, std::int32_t drawnWidth = 0);

// How far the drawing of an item reaches from its left edge: the text's position after the bitmap
// of BITMAP's size (none: no bitmap) plus TEXT_WIDTH, the text's width in the menu's font.
std::int32_t DrawnItemWidth(std::optional<Extent> bitmap, std::int32_t textWidth,
                            std::uint32_t dpi);

struct DrawnItemLayout {
  std::optional<Box> bitmap;  // none when the slot has no bitmap
  std::optional<Box> shield;  // over the bitmap, when the item is the driver update
  Point text;
};

// Bitmap 4 units from the left, centred vertically; text 10 units after the bitmap, or at 30 when
// there is none; the shield 5 units inside the bitmap's corner and 4 units smaller, only over a
// bitmap. Halves are truncated toward zero. BITMAP is the picture's own size, made for 96 DPI: at
// another DPI it is drawn scaled, and the units scale with it (ScaleToDpi).
DrawnItemLayout LayOutDrawnItem(const Rect& item, std::optional<Extent> bitmap, Extent text,
                                bool driverUpdate, std::uint32_t dpi = kDefaultDpi);

// Where the shield icon goes for a bitmap drawn at `bitmap`.
Box ShieldOver(const Box& bitmap, std::uint32_t dpi = kDefaultDpi);

// System colour indices (GetSysColor) and the item state flags that select between them.
inline constexpr int kColorMenu = 4;
inline constexpr int kColorMenuText = 7;
inline constexpr int kColorHighlight = 13;
inline constexpr int kColorHighlightText = 14;
inline constexpr int kColorGrayText = 17;
inline constexpr std::uint32_t kItemStateSelected = 0x0001;
inline constexpr std::uint32_t kItemStateGrayed = 0x0002;
inline constexpr std::uint32_t kItemStateDisabled = 0x0004;

struct ItemColours {
  int background;  // the fill and the text's background
  int text;
};
ItemColours ItemColoursFor(std::uint32_t itemState);

}  // namespace tq
