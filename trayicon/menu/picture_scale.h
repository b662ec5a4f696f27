// Resampling a driver's menu picture, made for 96 DPI, to the size it is drawn at on a display of
// another DPI: smooth instead of repeated pixels, so that a 16-pixel picture at 24 or 32 pixels
// keeps its shapes without blocks of uneven size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "menu/item_layout.h"

namespace tq {

// PIXELS, FROM.width by FROM.height 32-bit pixels row by row (four 8-bit channels, as a 32-bit DIB
// holds them), resampled to TO by bilinear interpolation of each channel: pixel centres are
// aligned, the edges are held, halves round up. A picture of the same size comes back unchanged;
// an empty size, or too few pixels for FROM, gives no pixels.
std::vector<std::uint32_t> ScalePicture(std::span<const std::uint32_t> pixels, Extent from,
                                        Extent to);

}  // namespace tq
