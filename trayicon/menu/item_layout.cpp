/*
 * Computes where the parts of an owner-drawn menu item go from sizes the caller has measured.
 * LayOutDrawnItem places the bitmap first, because the shield is set from its box and the text
 * from its width.
 */
#include "menu/item_layout.h"

namespace tq {

namespace {

constexpr std::int32_t kBitmapLeft = 4;
constexpr std::int32_t kTextGap = 10;
constexpr std::int32_t kOffsetWithoutBitmap = 20;
constexpr std::int32_t kShieldInset = 5;
constexpr std::int32_t kShieldShrink = 4;

// Where something of `height` starts to be centred in the item; C++ division truncates toward
// zero as the drawing's integer arithmetic does.
std::int32_t CentredTop(const Rect& item, std::int32_t height) {
  // Content taller than the item starts above it: a height of 25 in an item from 40 to 60 gives 40
  // + (-5 / 2) = 38.
  return item.top + (item.bottom - item.top - height) / 2;
}

}  // namespace

int ExMenuSlotOf(std::int64_t itemId) {
  // Subtracting in signed 64 bits makes an id below the first one negative, not a large wrapped
  // value.
  const std::int64_t index = itemId - static_cast<std::int64_t>(kExMenuFirstId);
  if (index < 0 || index >= kExMenuCount) {
    return -1;
  }
  return static_cast<int>(index);
}

Extent MeasuredItemSize(std::int32_t menuCheckWidth, std::int32_t menuHeight, Extent text) {
  return {menuCheckWidth + text.width, menuHeight};
}

DrawnItemLayout LayOutDrawnItem(const Rect& item, std::optional<Extent> bitmap, Extent text,
                                bool driverUpdate) {
  DrawnItemLayout layout;
  std::int32_t offset = kOffsetWithoutBitmap;
  if (bitmap) {
    layout.bitmap = Box{{item.left + kBitmapLeft, CentredTop(item, bitmap->height)}, *bitmap};
    // A 16 wide bitmap gives 16 + 4 = 20, the same offset as no bitmap, so the texts of both line
    // up.
    offset = bitmap->width + kBitmapLeft;
    if (driverUpdate) {
      layout.shield = ShieldOver(*layout.bitmap);
    }
  }
  layout.text = {item.left + offset + kTextGap, CentredTop(item, text.height)};
  return layout;
}

Box ShieldOver(const Box& bitmap) {
  return {{bitmap.origin.x + kShieldInset, bitmap.origin.y + kShieldInset},
          {bitmap.size.width - kShieldShrink, bitmap.size.height - kShieldShrink}};
}

ItemColours ItemColoursFor(std::uint32_t itemState) {
  if ((itemState & kItemStateSelected) != 0) {
    return {kColorHighlight, kColorHighlightText};
  }
  return {kColorMenu, kColorMenuText};
}

}  // namespace tq
