/*
 * Resamples a picture by blending, for each destination pixel, the four source pixels around its
 * mapped centre. The position along each axis is worked out first as two neighbours and a weight,
 * then the weights of column and row are multiplied. All of it is integer arithmetic, so the
 * result is exact up to the final rounding.
 */
#include "menu/picture_scale.h"

namespace tq {
namespace {

// One destination coordinate's two source neighbours and the second one's weight, in units of
// 2 * TO: the destination pixel's centre (d + 1/2) maps to (d + 1/2) * FROM / TO - 1/2 in the
// source, held inside the picture at both edges.
struct Tap {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int64_t weight = 0;  // of SECOND; FIRST has 2 * TO - WEIGHT
};

// From 2 to 4 pixels the span is 8. For D = 1 the position is 3 * 2 - 4 = 2: neighbours 0 and 1,
// the second weighing 2 of 8. D = 0 gives -2 and is held at pixel 0; D = 3 gives 10 and is held at
// pixel 1.
Tap TapFor(std::int32_t d, std::int32_t from, std::int32_t to) {
  const std::int64_t span = 2 * static_cast<std::int64_t>(to);
  const std::int64_t position = (2 * static_cast<std::int64_t>(d) + 1) * from - to;
  if (position <= 0) {
    return {0, 0, 0};
  }
  const auto first = static_cast<std::int32_t>(position / span);
  // Here the second neighbour would lie past the last pixel.
  if (first >= from - 1) {
    return {from - 1, from - 1, 0};
  }
  return {first, first + 1, position % span};
}

std::uint32_t Channel(std::uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFFu;
}

}  // namespace

bool CanScalePicture(Extent from, Extent to) {
  const auto fits = [](Extent size) {
    // The sides are multiplied in 64 bits, since 65536 by 65536 would overflow 32.
    return size.width > 0 && size.height > 0 &&
           static_cast<std::int64_t>(size.width) * size.height <= kMaxScaledPicturePixels;
  };
  return fits(from) && fits(to);
}

std::vector<std::uint32_t> ScalePicture(std::span<const std::uint32_t> pixels, Extent from,
                                        Extent to) {
  // The sizes are checked first, so the casts below see only positive sides.
  if (!CanScalePicture(from, to) || pixels.size() < static_cast<std::size_t>(from.width) *
                                                        static_cast<std::size_t>(from.height)) {
    return {};
  }
  if (from == to) {
    return {pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(from.width) * from.height};
  }
  // The columns' neighbours are the same in every row, so they are worked out once.
  std::vector<Tap> columns(static_cast<std::size_t>(to.width));
  for (std::int32_t x = 0; x < to.width; ++x) {
    columns[static_cast<std::size_t>(x)] = TapFor(x, from.width, to.width);
  }
  const std::int64_t spanX = 2 * static_cast<std::int64_t>(to.width);
  const std::int64_t spanY = 2 * static_cast<std::int64_t>(to.height);
  // The four weights of a pixel add up to this. It is 4 times the destination's pixel count, at
  // most 2^20, so the sums stay far inside 64 bits.
  const std::int64_t whole = spanX * spanY;
  std::vector<std::uint32_t> scaled;
  scaled.reserve(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height));
  for (std::int32_t y = 0; y < to.height; ++y) {
    const Tap row = TapFor(y, from.height, to.height);
    const auto at = [&](std::int32_t sx, std::int32_t sy) {
      return pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(from.width) +
                    static_cast<std::size_t>(sx)];
    };
    for (const Tap& column : columns) {
      const std::uint32_t p00 = at(column.first, row.first);
      const std::uint32_t p10 = at(column.second, row.first);
      const std::uint32_t p01 = at(column.first, row.second);
      const std::uint32_t p11 = at(column.second, row.second);
      const std::int64_t w00 = (spanX - column.weight) * (spanY - row.weight);
      const std::int64_t w10 = column.weight * (spanY - row.weight);
      const std::int64_t w01 = (spanX - column.weight) * row.weight;
      const std::int64_t w11 = column.weight * row.weight;
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::int64_t sum = w00 * Channel(p00, shift) + w10 * Channel(p10, shift) +
                                 w01 * Channel(p01, shift) + w11 * Channel(p11, shift);
        // Adding half the divisor rounds to nearest. With 0 and 255 at weights 48 and 16 of 64,
        // (4080 + 32) / 64 gives 64. An average never exceeds 255, so no channel spills into the
        // next.
        out |= static_cast<std::uint32_t>((sum + whole / 2) / whole) << shift;
      }
      scaled.push_back(out);
    }
  }
  return scaled;
}

}  // namespace tq
