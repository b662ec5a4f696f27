// The layout's system colour indices and state flags are the system's own.
#include <windows.h>

#include <gtest/gtest.h>

#include "menu/item_layout.h"

namespace {

TEST(ItemLayoutWin, ColourIndicesAndSelectionFlagAreTheSystems) {
  EXPECT_EQ(tq::kColorMenu, COLOR_MENU);
  EXPECT_EQ(tq::kColorMenuText, COLOR_MENUTEXT);
  EXPECT_EQ(tq::kColorHighlight, COLOR_HIGHLIGHT);
  EXPECT_EQ(tq::kColorHighlightText, COLOR_HIGHLIGHTTEXT);
  EXPECT_EQ(tq::kColorGrayText, COLOR_GRAYTEXT);
  EXPECT_EQ(tq::kItemStateSelected, static_cast<std::uint32_t>(ODS_SELECTED));
  EXPECT_EQ(tq::kItemStateGrayed, static_cast<std::uint32_t>(ODS_GRAYED));
  EXPECT_EQ(tq::kItemStateDisabled, static_cast<std::uint32_t>(ODS_DISABLED));
  const tq::ItemColours selected = tq::ItemColoursFor(ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(selected.background, COLOR_HIGHLIGHT);
  EXPECT_EQ(selected.text, COLOR_HIGHLIGHTTEXT);
  EXPECT_EQ(tq::ItemColoursFor(ODS_DISABLED | ODS_GRAYED).text, COLOR_GRAYTEXT);
}

}  // namespace
