// A memory device context drawing into 32-bit pixels that can be read back, for drawing menu items
// and windows away from the screen.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/unique_handle_win.h"
#include "png_image.h"

namespace trayinspect {

class DibCanvas {
 public:
  DibCanvas(std::int32_t width, std::int32_t height)
      : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<const std::uint32_t*>(bits);
    if (bitmap_) {
      previous_ = SelectObject(dc_.Get(), bitmap_.Get());
    }
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;
  ~DibCanvas() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) {
      SelectObject(dc_.Get(), previous_);
    }
  }

  // False when the context or its pixels could not be made.
  explicit operator bool() const { return dc_ && bits_ != nullptr; }
  HDC Dc() const { return dc_.Get(); }

  // What has been drawn, as 0xRRGGBB pixels.
  RgbImage Image() const {
    RgbImage image{width_, height_, {}};
    GdiFlush();
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    image.pixels.reserve(count);
    for (std::size_t i = 0; bits_ != nullptr && i < count; ++i) {
      image.pixels.push_back(bits_[i] & 0xffffffu);
    }
    return image;
  }

 private:
  std::int32_t width_;
  std::int32_t height_;
  tq::UniqueCreatedDc dc_;
  tq::UniqueBitmap bitmap_;
  const std::uint32_t* bits_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace trayinspect
