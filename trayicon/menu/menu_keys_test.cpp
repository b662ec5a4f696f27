#include "menu/menu_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MenuKeys, ComposedFromTheDriverName) {
  tq::Text260 key;
  ASSERT_TRUE(tq::BuildMenuKey(u"TOLVA KX Sample Driver", key));
  EXPECT_EQ(key.View(), u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver\\Menu");
  ASSERT_TRUE(tq::BuildInkOrderKey(u"TOLVA KX Sample Driver", key));
  EXPECT_EQ(key.View(), u"Software\\TOLVA\\TOLVA KX Sample Driver IO_URL");
}

// The menu key's fixed parts take 32 characters, the ink-order key's 22: the longest driver names
// that still fit are 227 and 237 characters.
TEST(MenuKeys, PathsThatDoNotFitAreEmpty) {
  struct Case {
    bool (*build)(std::u16string_view, tq::Text260&);
    std::size_t longest;
  };
  const Case cases[] = {{tq::BuildMenuKey, 227}, {tq::BuildInkOrderKey, 237}};
  for (const Case& c : cases) {
    tq::Text260 key;
    EXPECT_TRUE(c.build(std::u16string(c.longest, u'D'), key)) << c.longest;
    EXPECT_EQ(key.Length(), 259u);
    EXPECT_FALSE(c.build(std::u16string(c.longest + 1, u'D'), key)) << c.longest;
    EXPECT_TRUE(key.Empty());
  }
}

}  // namespace
