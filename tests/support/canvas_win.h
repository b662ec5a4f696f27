// A 32-bit DIB section to draw into and read back pixel by pixel, for tests of GDI drawing, and a
// bitmap's pixels read the same way.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/unique_handle_win.h"

namespace tqtest {

// The header of a 32-bit DIB of WIDTH by HEIGHT whose rows go from the top.
inline BITMAPINFO TopDownDib(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The colour of a pixel of a 32-bit DIB.
inline COLORREF ColourOf(std::uint32_t pixel) {
  return RGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), dc_(CreateCompatibleDC(nullptr)) {
    const BITMAPINFO info = TopDownDib(width, height);
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<const std::uint32_t*>(bits);
    previous_ = SelectObject(dc_.Get(), bitmap_.Get());
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() { SelectObject(dc_.Get(), previous_); }

  HDC Dc() const { return dc_.Get(); }
  // The pixel as a COLORREF.
  COLORREF At(int x, int y) const {
    GdiFlush();
    return ColourOf(bits_[y * width_ + x]);
  }

 private:
  int width_;
  tq::UniqueCreatedDc dc_;
  tq::UniqueBitmap bitmap_;
  const std::uint32_t* bits_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// BITMAP's pixels, row by row from the top, as a 32-bit DIB holds them; empty when it cannot be
// read. WIDTH and HEIGHT receive its size.
inline std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int& width, int& height) {
  BITMAP info = {};
  width = height = 0;
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) {
    return {};
  }
  BITMAPINFO header = TopDownDib(info.bmWidth, info.bmHeight);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(info.bmWidth) *
                                    static_cast<std::size_t>(info.bmHeight));
  const tq::UniqueCreatedDc dc(CreateCompatibleDC(nullptr));
  if (GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &header,
                DIB_RGB_COLORS) == 0) {
    return {};
  }
  width = info.bmWidth;
  height = info.bmHeight;
  return pixels;
}

}  // namespace tqtest
