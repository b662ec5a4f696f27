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

Extent ScaledExtent(Extent size, std::uint32_t dpi) {
  return {ScaleToDpi(size.width, dpi), ScaleToDpi(size.height, dpi)};
}

}  // namespace

std::int32_t ScaleToDpi(std::int32_t units, std::uint32_t dpi) {
  if (dpi == 0 || dpi == kDefaultDpi) {
    return units;
  }
  const std::int64_t scaled = static_cast<std::int64_t>(units) * dpi;
  const std::int64_t half = kDefaultDpi / 2;
  return static_cast<std::int32_t>(scaled >= 0 ? (scaled + half) / kDefaultDpi
                                               : (scaled - half) / kDefaultDpi);
}

int ExMenuSlotOf(std::int64_t itemId) {
  // Subtracting in signed 64 bits makes an id below the first one negative, not a large wrapped
  // value.
  const std::int64_t index = itemId - static_cast<std::int64_t>(kExMenuFirstId);
  if (index < 0 || index >= kExMenuCount) {
    return -1;
  }
  return static_cast<int>(index);
}

Extent MeasuredItemSize(std::int32_t menuCheckWidth, std::int32_t menuHeight, Extent text,
                        std::uint32_t dpi, std::int32_t drawnWidth) {
  std::int32_t width = menuCheckWidth + text.width;
  if (dpi != 0 && dpi != kDefaultDpi && width < drawnWidth) {
    width = drawnWidth;
  }
  return {width, menuHeight};
}

std::int32_t DrawnItemWidth(std::optional<Extent> bitmap, std::int32_t textWidth,
                            std::uint32_t dpi) {
  return LayOutDrawnItem({}, bitmap, {textWidth, 0}, false, dpi).text.x + textWidth;
}

DrawnItemLayout LayOutDrawnItem(const Rect& item, std::optional<Extent> bitmap, Extent text,
                                bool driverUpdate, std::uint32_t dpi) {
  DrawnItemLayout layout;
  std::int32_t offset = ScaleToDpi(kOffsetWithoutBitmap, dpi);
  if (bitmap) {
    const Extent drawn = ScaledExtent(*bitmap, dpi);
    const std::int32_t left = ScaleToDpi(kBitmapLeft, dpi);
    layout.bitmap = Box{{item.left + left, CentredTop(item, drawn.height)}, drawn};
    offset = drawn.width + left;
    if (driverUpdate) {
      layout.shield = ShieldOver(*layout.bitmap, dpi);
    }
  }
  layout.text = {item.left + offset + ScaleToDpi(kTextGap, dpi), CentredTop(item, text.height)};
  return layout;
}

Box ShieldOver(const Box& bitmap, std::uint32_t dpi) {
  const std::int32_t inset = ScaleToDpi(kShieldInset, dpi);
  const std::int32_t shrink = ScaleToDpi(kShieldShrink, dpi);
  return {{bitmap.origin.x + inset, bitmap.origin.y + inset},
          {bitmap.size.width - shrink, bitmap.size.height - shrink}};
}

ItemColours ItemColoursFor(std::uint32_t itemState) {
  const bool unavailable = (itemState & (kItemStateGrayed | kItemStateDisabled)) != 0;
  if ((itemState & kItemStateSelected) != 0) {
    return {kColorHighlight, unavailable ? kColorGrayText : kColorHighlightText};
  }
  return {kColorMenu, unavailable ? kColorGrayText : kColorMenuText};
}

}  // namespace tq
