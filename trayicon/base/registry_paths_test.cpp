#include "base/registry_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RegistryPaths, ComposedFromTheDriverName) {
  tq::Text260 key;
  ASSERT_TRUE(tq::BuildMenuKey(u"TOLVA KX Sample Driver", key));
  EXPECT_EQ(key.View(), u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver\\Menu");
  ASSERT_TRUE(tq::BuildInkOrderKey(u"TOLVA KX Sample Driver", key));
  EXPECT_EQ(key.View(), u"Software\\TOLVA\\TOLVA KX Sample Driver IO_URL");
  ASSERT_TRUE(tq::BuildDriverKey(u"TOLVA KX Sample Driver", key));
  EXPECT_EQ(key.View(), u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver");
}

// The driver key's fixed parts take 27 characters, the menu key's 32, the ink-order key's 22: the
// longest driver names that still fit are 232, 227 and 237 characters.
TEST(RegistryPaths, PathsThatDoNotFitAreEmpty) {
  struct Case {
    bool (*build)(std::u16string_view, tq::Text260&);
    std::size_t longest;
  };
  const Case cases[] = {
      {tq::BuildDriverKey, 232}, {tq::BuildMenuKey, 227}, {tq::BuildInkOrderKey, 237}};
  for (const Case& c : cases) {
    tq::Text260 key;
    EXPECT_TRUE(c.build(std::u16string(c.longest, u'D'), key)) << c.longest;
    EXPECT_EQ(key.Length(), 259u);
    EXPECT_FALSE(c.build(std::u16string(c.longest + 1, u'D'), key)) << c.longest;
    EXPECT_TRUE(key.Empty());
  }
  // Composed together, a name that fits only the shorter paths leaves the longer ones empty.
  const tq::DriverKeyPaths paths = tq::DriverKeyPathsOf(std::u16string(230, u'D'));
  EXPECT_FALSE(paths.driver.Empty());
  EXPECT_TRUE(paths.menu.Empty());
  EXPECT_FALSE(paths.inkOrder.Empty());
}

}  // namespace
