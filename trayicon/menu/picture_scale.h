// Resampling a driver's menu picture, made for 96 DPI, to the size it is drawn at on a display of
// another DPI: smooth instead of repeated pixels, so that a 16-pixel picture at 24 or 32 pixels
// keeps its shapes without blocks of uneven size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "menu/item_layout.h"

namespace tq {

// The most pixels a picture, and its resampled copy, may each have (a megabyte each): a menu's
// picture has a few dozen pixels a side, and the size of a driver's bitmap is not to be allocated
// blindly. A larger one is drawn as it is.
inline constexpr std::int64_t kMaxScaledPicturePixels = 512 * 512;

// Whether a picture of FROM can be resampled to TO: neither is empty and neither has more than
// kMaxScaledPicturePixels.
bool CanScalePicture(Extent from, Extent to);

// PIXELS, FROM.width by FROM.height 32-bit pixels row by row (four 8-bit channels, as a 32-bit DIB
// holds them), resampled to TO by bilinear interpolation of each channel: pixel centres are
// aligned, the edges are held, halves round up. A picture of the same size comes back unchanged;
// sizes CanScalePicture refuses, or too few pixels for FROM, give no pixels.
std::vector<std::uint32_t> ScalePicture(std::span<const std::uint32_t> pixels, Extent from,
                                        Extent to);

}  // namespace tq
