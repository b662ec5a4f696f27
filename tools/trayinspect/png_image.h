// A picture written as a PNG file's bytes: 8-bit RGB, its pixel rows compressed with deflate's
// fixed codes and a greedy match search, which suits the flat colours of a menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trayinspect {

struct RgbImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // 0xRRGGBB, row by row from the top; width * height of them.
  std::vector<std::uint32_t> pixels;
};

// The PNG file of IMAGE; empty when the image has no pixels or not width * height of them.
std::string EncodePng(const RgbImage& image);

}  // namespace trayinspect
