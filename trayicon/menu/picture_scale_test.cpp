#include "menu/picture_scale.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tq {
namespace {

// A grey of level V in every colour channel, alpha 0 as in a device's pixels.
constexpr std::uint32_t Grey(std::uint32_t v) {
  return v << 16 | v << 8 | v;
}

// Each destination pixel's centre taken back into the source: 2 to 4 gives the weights 1, 3/4,
// 1/4 and 0 for the first source pixel of each row and column.
TEST(PictureScale, TwoByTwoToFourByFourBlendsNeighbours) {
  const std::vector<std::uint32_t> checker = {Grey(0), Grey(255), Grey(255), Grey(0)};
  const std::vector<std::uint32_t> wanted = {
      Grey(0),   Grey(64),  Grey(191), Grey(255),  //
      Grey(64),  Grey(96),  Grey(159), Grey(191),  //
      Grey(191), Grey(159), Grey(96),  Grey(64),   //
      Grey(255), Grey(191), Grey(64),  Grey(0),
  };
  EXPECT_EQ(ScalePicture(checker, {2, 2}, {4, 4}), wanted);
}

TEST(PictureScale, ChannelsAreBlendedEachOnItsOwn) {
  const std::vector<std::uint32_t> pair = {0xFF0000FFu, 0x00FF0000u};
  EXPECT_EQ(ScalePicture(pair, {2, 1}, {4, 1}),
            (std::vector<std::uint32_t>{0xFF0000FFu, 0xBF4000BFu, 0x40BF0040u, 0x00FF0000u}));
}

TEST(PictureScale, DownscalingAveragesThePairs) {
  const std::vector<std::uint32_t> row = {Grey(0), Grey(100), Grey(200), Grey(250)};
  EXPECT_EQ(ScalePicture(row, {4, 1}, {2, 1}), (std::vector<std::uint32_t>{Grey(50), Grey(225)}));
}

// The sizes the menu uses: the corners stay the source's, a plain picture stays plain, and the
// edge between two colours blends instead of repeating pixels.
TEST(PictureScale, SixteenToTheMenuSizes) {
  std::vector<std::uint32_t> picture(16 * 16, Grey(255));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      picture[static_cast<std::size_t>(y * 16 + x)] = Grey(0);
    }
  }
  picture[0] = 0x00123456u;
  for (const std::int32_t size : {20, 24, 32, 48}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint32_t> scaled = ScalePicture(picture, {16, 16}, {size, size});
    ASSERT_EQ(scaled.size(), static_cast<std::size_t>(size * size));
    EXPECT_EQ(scaled.front(), 0x00123456u);
    EXPECT_EQ(scaled[static_cast<std::size_t>(size - 1)], Grey(255));
    EXPECT_EQ(scaled.back(), Grey(255));
    EXPECT_EQ(scaled[static_cast<std::size_t>((size - 1) * size)], Grey(0));
    // Along the last row: black, then greys rising, then white.
    std::set<std::uint32_t> levels;
    std::uint32_t previous = 0;
    for (std::int32_t x = 0; x < size; ++x) {
      const std::uint32_t level = scaled[static_cast<std::size_t>((size - 1) * size + x)] & 0xFF;
      EXPECT_GE(level, previous) << x;
      previous = level;
      levels.insert(level);
    }
    EXPECT_GT(levels.size(), 2u) << "the edge is blended";
  }
  const std::vector<std::uint32_t> plain(16 * 16, 0x00336699u);
  EXPECT_EQ(ScalePicture(plain, {16, 16}, {24, 24}),
            std::vector<std::uint32_t>(24 * 24, 0x00336699u));
}

TEST(PictureScale, SameSizeUnchangedAndEmptyOrShortGivesNothing) {
  const std::vector<std::uint32_t> three = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(ScalePicture(three, {3, 2}, {3, 2}), three);
  EXPECT_EQ(ScalePicture(std::vector<std::uint32_t>{7}, {1, 1}, {3, 2}),
            (std::vector<std::uint32_t>(6, 7)));
  EXPECT_TRUE(ScalePicture(three, {3, 3}, {6, 6}).empty());
  EXPECT_TRUE(ScalePicture(three, {0, 2}, {6, 6}).empty());
  EXPECT_TRUE(ScalePicture(three, {3, 2}, {0, 4}).empty());
}

// A driver's bitmap of any size may come: one beyond the bound, or whose scaled copy would be, is
// not resampled, and no buffer of its size is made for it.
TEST(PictureScale, APictureBeyondTheBoundIsNotResampled) {
  EXPECT_TRUE(CanScalePicture({512, 512}, {512, 512}));
  EXPECT_TRUE(CanScalePicture({16, 16}, {32, 32}));
  EXPECT_FALSE(CanScalePicture({513, 512}, {16, 16}));
  EXPECT_FALSE(CanScalePicture({400, 400}, {600, 600}));
  EXPECT_FALSE(CanScalePicture({0, 16}, {16, 16}));
  EXPECT_FALSE(CanScalePicture({65536, 65536}, {1, 1})) << "the pixel count overflows 32 bits";
  const std::vector<std::uint32_t> large(600 * 600, 0x00808080u);
  EXPECT_TRUE(ScalePicture(large, {600, 600}, {900, 900}).empty());
}

}  // namespace
}  // namespace tq
