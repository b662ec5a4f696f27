/*
 * Checks the menu item arithmetic with tables of literal numbers, so no menu or device context is
 * needed. All layout cases but the last share one item rectangle and vary the bitmap, the text and
 * the driver update flag; the expected boxes are in the same coordinates as that rectangle, not
 * relative to its corner. Slots, the measured size and the colours have tests of their own.
 */
#include "menu/item_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

TEST(ItemLayout, SlotsOfTheExtraItems) {
  // 998 is the last id with a slot: 998 - 920 = 78.
  const struct {
    std::int64_t id;
    int slot;
  } cases[] = {
      {920, 0}, {924, 4}, {998, 78}, {999, -1}, {919, -1}, {0, -1}, {0xFFFFFFFFLL, -1}, {-920, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ExMenuSlotOf(c.id), c.slot);
  }
}

TEST(ItemLayout, MeasuredSizeIsCheckWidthPlusTextAndTheMenuHeight) {
  // The width is 13 + 87 = 100; the text's height of 16 plays no part, as 19 comes from the menu.
  EXPECT_EQ(MeasuredItemSize(13, 19, {87, 16}), (Extent{100, 19}));
}

TEST(ItemLayout, BitmapShieldAndTextPositions) {
  // Without a bitmap the text starts at 100 + 20 + 10 = 130 across, and a text 14 high at 40 + (20
  // - 14) / 2 = 43 down.
  const Rect item{100, 40, 300, 60};  // 20 units high
  const struct {
    const char* what;
    Rect item;
    std::optional<Extent> bitmap;
    Extent text;
    bool driverUpdate;
    // Compared as optionals: an empty value demands that no box was set, which differs from a box
    // of zeros.
    std::optional<Box> bitmapBox;
    std::optional<Box> shield;
    Point textAt;
  } cases[] = {
      {"no bitmap: text at 30, never a shield",
       item,
       std::nullopt,
       {50, 14},
       true,
       std::nullopt,
       std::nullopt,
       {130, 43}},
      {"16 wide bitmap: text at 30 as well",
       item,
       Extent{16, 16},
       {50, 14},
       false,
       Box{{104, 42}, {16, 16}},
       std::nullopt,
       {130, 43}},
      {"20 wide bitmap: text at 34",
       item,
       Extent{20, 16},
       {50, 14},
       false,
       Box{{104, 42}, {20, 16}},
       std::nullopt,
       {134, 43}},
      {"driver update: shield 5 inside, 4 smaller",
       item,
       Extent{16, 16},
       {50, 14},
       true,
       Box{{104, 42}, {16, 16}},
       Box{{109, 47}, {12, 12}},
       {130, 43}},
      {"odd spaces truncate",
       item,
       Extent{16, 15},
       {50, 13},
       false,
       Box{{104, 42}, {16, 15}},
       std::nullopt,
       {130, 43}},
      {"taller than the item truncates toward zero",
       item,
       Extent{16, 25},
       {50, 23},
       true,
       Box{{104, 38}, {16, 25}},
       Box{{109, 43}, {12, 21}},
       {130, 39}},
      {"rectangle at the origin",
       Rect{0, 0, 120, 18},
       Extent{16, 16},
       {40, 14},
       false,
       Box{{4, 1}, {16, 16}},
       std::nullopt,
       {30, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DrawnItemLayout layout = LayOutDrawnItem(c.item, c.bitmap, c.text, c.driverUpdate);
    EXPECT_EQ(layout.bitmap, c.bitmapBox);
    EXPECT_EQ(layout.shield, c.shield);
    EXPECT_EQ(layout.text, c.textAt);
  }
}

TEST(ItemLayout, ColoursBySelection) {
  // The last two rows mix flags: only bit 0x0001 decides, whatever else is set.
  const struct {
    std::uint32_t state;
    int background;
    int text;
  } cases[] = {
      {0, kColorMenu, kColorMenuText},
      {kItemStateSelected, kColorHighlight, kColorHighlightText},
      {0x0002 | 0x0008, kColorMenu, kColorMenuText},  // greyed and checked, not selected
      {0x0100 | kItemStateSelected, kColorHighlight, kColorHighlightText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const ItemColours colours = ItemColoursFor(c.state);
    EXPECT_EQ(colours.background, c.background);
    EXPECT_EQ(colours.text, c.text);
  }
}

}  // namespace
}  // namespace tq
