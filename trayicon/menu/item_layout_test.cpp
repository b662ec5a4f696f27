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

TEST(ItemLayout, UnitsScaleWithTheDpiRoundedToTheNearest) {
  const struct {
    std::int32_t units;
    std::uint32_t dpi;
    std::int32_t scaled;
  } cases[] = {
      {16, 96, 16},  {4, 96, 4},    {-7, 96, -7},  {16, 0, 16},  // 0 counts as 96
      {16, 120, 20}, {16, 144, 24}, {16, 192, 32}, {16, 288, 48},
      {5, 144, 8},   {5, 120, 6},   {10, 120, 13}, {1, 72, 1},  // 7.5, 6.25, 12.5, 0.75
      {4, 72, 3},    {-5, 144, -8}, {0, 192, 0},   {2000000, 192, 4000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.units) + " at " + std::to_string(c.dpi));
    EXPECT_EQ(ScaleToDpi(c.units, c.dpi), c.scaled);
  }
}

TEST(ItemLayout, MeasuredSizeIsCheckWidthPlusTextAndTheMenuHeight) {
  const struct {
    const char* what;
    std::uint32_t dpi;
    std::int32_t drawnWidth;
    Extent size;
  } cases[] = {
      {"96 DPI: the drawing's reach never counts", 96, 300, {100, 19}},
      {"other DPI: the system font measured wide enough", 192, 90, {100, 19}},
      {"other DPI: at least as wide as the drawing", 192, 150, {150, 19}},
      {"other DPI below 96 as well", 72, 101, {101, 19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MeasuredItemSize(13, 19, {87, 16}, c.dpi, c.drawnWidth), c.size);
  }
  EXPECT_EQ(MeasuredItemSize(13, 19, {87, 16}), (Extent{100, 19}));
}

TEST(ItemLayout, DrawnWidthIsTheTextPositionPlusItsWidth) {
  EXPECT_EQ(DrawnItemWidth(Extent{16, 16}, 70, 96), 100);
  EXPECT_EQ(DrawnItemWidth(std::nullopt, 70, 96), 100);
  EXPECT_EQ(DrawnItemWidth(Extent{20, 16}, 70, 96), 104);
  EXPECT_EQ(DrawnItemWidth(Extent{16, 16}, 140, 192), 200);
  EXPECT_EQ(DrawnItemWidth(std::nullopt, 105, 144), 150);
}

// The arithmetic at 96 DPI, then at other DPIs: the picture drawn at its scaled size and every
// margin scaled with it; the text, measured in the menu's context at that DPI, centred as it is.
TEST(ItemLayout, BitmapShieldAndTextPositions) {
  const Rect item{100, 40, 300, 60};  // 20 units high
  const struct {
    const char* what;
    std::uint32_t dpi;
    Rect item;
    std::optional<Extent> bitmap;
    Extent text;
    bool driverUpdate;
    std::optional<Box> bitmapBox;
    std::optional<Box> shield;
    Point textAt;
  } cases[] = {
      {"no bitmap: text at 30, never a shield",
       96,
       item,
       std::nullopt,
       {50, 14},
       true,
       std::nullopt,
       std::nullopt,
       {130, 43}},
      {"16 wide bitmap: text at 30 as well",
       96,
       item,
       Extent{16, 16},
       {50, 14},
       false,
       Box{{104, 42}, {16, 16}},
       std::nullopt,
       {130, 43}},
      {"20 wide bitmap: text at 34",
       96,
       item,
       Extent{20, 16},
       {50, 14},
       false,
       Box{{104, 42}, {20, 16}},
       std::nullopt,
       {134, 43}},
      {"driver update: shield 5 inside, 4 smaller",
       96,
       item,
       Extent{16, 16},
       {50, 14},
       true,
       Box{{104, 42}, {16, 16}},
       Box{{109, 47}, {12, 12}},
       {130, 43}},
      {"odd spaces truncate",
       96,
       item,
       Extent{16, 15},
       {50, 13},
       false,
       Box{{104, 42}, {16, 15}},
       std::nullopt,
       {130, 43}},
      {"taller than the item truncates toward zero",
       96,
       item,
       Extent{16, 25},
       {50, 23},
       true,
       Box{{104, 38}, {16, 25}},
       Box{{109, 43}, {12, 21}},
       {130, 39}},
      {"rectangle at the origin",
       96,
       Rect{0, 0, 120, 18},
       Extent{16, 16},
       {40, 14},
       false,
       Box{{4, 1}, {16, 16}},
       std::nullopt,
       {30, 2}},
      {"144: 16 becomes 24, text at 6 + 24 + 15",
       144,
       Rect{0, 0, 300, 28},
       Extent{16, 16},
       {80, 20},
       true,
       Box{{6, 2}, {24, 24}},
       Box{{14, 10}, {18, 18}},  // 5 -> 7.5 -> 8 in, 4 -> 6 smaller
       {45, 4}},
      {"192: 16 becomes 32, text at 8 + 32 + 20",
       192,
       Rect{10, 100, 400, 137},
       Extent{16, 16},
       {140, 27},
       true,
       Box{{18, 102}, {32, 32}},
       Box{{28, 112}, {24, 24}},
       {70, 105}},
      {"192 without a bitmap: text at 40 + 20, no shield",
       192,
       Rect{10, 100, 400, 137},
       std::nullopt,
       {140, 27},
       true,
       std::nullopt,
       std::nullopt,
       {70, 105}},
      {"120: 20 wide becomes 25, text at 5 + 25 + 13",
       120,
       Rect{0, 0, 200, 24},
       Extent{20, 16},
       {60, 16},
       false,
       Box{{5, 2}, {25, 20}},
       std::nullopt,
       {43, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DrawnItemLayout layout = LayOutDrawnItem(c.item, c.bitmap, c.text, c.driverUpdate, c.dpi);
    EXPECT_EQ(layout.bitmap, c.bitmapBox);
    EXPECT_EQ(layout.shield, c.shield);
    EXPECT_EQ(layout.text, c.textAt);
  }
  // Without a DPI the layout is the one of 96.
  EXPECT_EQ(LayOutDrawnItem(item, Extent{16, 16}, {50, 14}, true).shield,
            (Box{{109, 47}, {12, 12}}));
}

TEST(ItemLayout, ColoursBySelection) {
  const struct {
    std::uint32_t state;
    int background;
    int text;
  } cases[] = {
      {0, kColorMenu, kColorMenuText},
      {kItemStateSelected, kColorHighlight, kColorHighlightText},
      {0x0008, kColorMenu, kColorMenuText},  // checked
      {0x0100 | kItemStateSelected, kColorHighlight, kColorHighlightText},
      {kItemStateGrayed | 0x0008, kColorMenu, kColorGrayText},
      {kItemStateDisabled, kColorMenu, kColorGrayText},
      {kItemStateGrayed | kItemStateSelected, kColorHighlight, kColorGrayText},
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
