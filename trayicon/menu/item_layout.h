// The arithmetic of the owner-drawn extra menu items: which slot an item identifier names, the
// measured size, where the bitmap, the shield and the text go inside the item's rectangle, and the
// system colours by the item's state. The drawing code passes in what the device context measured.
#pragma once

#include <cstdint>
#include <optional>

#include "base/menu_ids.h"

namespace tq {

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

// The measured item: the menu check mark's width plus the text's width, and the menu bar's
// height. The bitmap is not included; the menu's own layout makes room for the wider drawing.
Extent MeasuredItemSize(std::int32_t menuCheckWidth, std::int32_t menuHeight, Extent text);

struct DrawnItemLayout {
  std::optional<Box> bitmap;  // none when the slot has no bitmap
  std::optional<Box> shield;  // over the bitmap, when the item is the driver update
  Point text;
};

// Bitmap 4 units from the left, centred vertically; text 10 units after the bitmap, or at 30 when
// there is none; the shield 5 units inside the bitmap's corner and 4 units smaller, only over a
// bitmap. Halves are truncated toward zero.
DrawnItemLayout LayOutDrawnItem(const Rect& item, std::optional<Extent> bitmap, Extent text,
                                bool driverUpdate);

// Where the shield icon goes for a bitmap at `bitmap`.
Box ShieldOver(const Box& bitmap);

// System colour indices (GetSysColor) and the item state flag that selects between them.
inline constexpr int kColorMenu = 4;
inline constexpr int kColorMenuText = 7;
inline constexpr int kColorHighlight = 13;
inline constexpr int kColorHighlightText = 14;
inline constexpr std::uint32_t kItemStateSelected = 0x0001;

struct ItemColours {
  int background;  // the fill and the text's background
  int text;
};
ItemColours ItemColoursFor(std::uint32_t itemState);

}  // namespace tq
