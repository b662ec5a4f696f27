// The owner drawing of an entry in a device context: at 96 DPI pixel for pixel the plain drawing
// (the picture copied 4 units in, the text at 30, the shield 5 inside); at other DPIs the picture
// smoothly scaled in its scaled place, the margins and the shield with it, and the measure wide
// enough for what is drawn.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/display_dpi_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "canvas_win.h"
#include "menu/item_layout.h"
#include "menu/owner_draw_win.h"
#include "menu/picture_scale.h"

namespace {

using tq::Extent;
using tq::ScaleToDpi;
using tqtest::Canvas;

constexpr wchar_t kText[] = L"Automatic Head Cleaning";
constexpr int kWidth = 420;

// A 16 by 16 picture, as a driver's module gives one (a bitmap of the display), whose every pixel
// differs, so that a picture turned over, mirrored or with its colours swapped does not match.
std::vector<std::uint32_t> PicturePixels() {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      pixels.push_back((x * 16) << 16 | (y * 16) << 8 | (x < 8 ? 0x40u : 0xC0u));
    }
  }
  return pixels;
}

tq::UniqueBitmap MakePicture() {
  const tq::UniqueWindowDc screen(nullptr);
  tq::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.Get(), 16, 16));
  const std::vector<std::uint32_t> pixels = PicturePixels();
  const BITMAPINFO info = tqtest::TopDownDib(16, 16);
  SetDIBits(screen.Get(), bitmap.Get(), 0, 16, pixels.data(), &info, DIB_RGB_COLORS);
  return bitmap;
}

DRAWITEMSTRUCT DrawRecord(const Canvas& canvas, int height, UINT state) {
  DRAWITEMSTRUCT draw = {};
  draw.CtlType = ODT_MENU;
  draw.itemID = 927;
  draw.itemState = state;
  draw.hDC = canvas.Dc();
  draw.rcItem = {0, 0, kWidth, height};
  return draw;
}

int TextWidthIn(HDC dc) {
  SIZE size = {};
  GetTextExtentPoint32W(dc, kText, lstrlenW(kText), &size);
  return size.cx;
}

TEST(OwnerDrawWin, At96EveryPixelIsThePlainDrawing) {
  const tq::UniqueBitmap picture = MakePicture();
  const struct {
    const char* what;
    bool withPicture;
    bool update;
    UINT state;
  } cases[] = {
      {"no picture", false, false, 0},
      {"picture", true, false, 0},
      {"picture, selected", true, false, ODS_SELECTED},
      {"picture under the shield", true, true, 0},
      {"update entry without a picture: no shield", false, true, 0},
  };
  constexpr int kHeight = 19;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HBITMAP bitmap = c.withPicture ? picture.Get() : nullptr;
    Canvas drawn(kWidth, kHeight);
    const bool shield = tq::DrawExMenuItem(DrawRecord(drawn, kHeight, c.state), bitmap,
                                           tq::AsU16(kText), [&c] { return c.update; });
    EXPECT_EQ(shield, c.withPicture && c.update);

    // The same, written out as plain GDI calls.
    Canvas plain(kWidth, kHeight);
    const bool selected = (c.state & ODS_SELECTED) != 0;
    const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    const tq::UniqueBrush brush(CreateSolidBrush(background));
    const RECT all = {0, 0, kWidth, kHeight};
    FillRect(plain.Dc(), &all, brush.Get());
    int textLeft = 30;
    if (bitmap != nullptr) {
      const tq::UniqueCreatedDc memory(CreateCompatibleDC(plain.Dc()));
      const tq::SelectedObject chosen(memory.Get(), bitmap);
      BitBlt(plain.Dc(), 4, (kHeight - 16) / 2, 16, 16, memory.Get(), 0, 0, SRCCOPY);
      if (c.update) {
        Tv_SHGetStockSmallIconInfo(plain.Dc(), 4, (kHeight - 16) / 2, 16, 16);
      }
      textLeft = 4 + 16 + 10;
    }
    SIZE text = {};
    GetTextExtentPoint32W(plain.Dc(), kText, lstrlenW(kText), &text);
    SetTextColor(plain.Dc(), GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    SetBkColor(plain.Dc(), background);
    TextOutW(plain.Dc(), textLeft, (kHeight - text.cy) / 2, kText, lstrlenW(kText));

    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        differing += drawn.At(x, y) != plain.At(x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// The picture's place and size, the margins around it and the text's start scale with the DPI;
// the picture is the smooth resampling of the driver's 16 pixels, the right way up and round.
TEST(OwnerDrawWin, OtherDpisScaleThePictureTheMarginsAndTheShield) {
  const tq::UniqueBitmap picture = MakePicture();
  const std::vector<std::uint32_t> source = PicturePixels();
  for (const std::uint32_t dpi : {120u, 144u, 192u}) {
    SCOPED_TRACE(dpi);
    const int height = tq::SystemMetricForDpi(SM_CYMENU, dpi);
    const int size = ScaleToDpi(16, dpi);
    const int left = ScaleToDpi(4, dpi);
    const int top = (height - size) / 2;
    const int textLeft = left + size + ScaleToDpi(10, dpi);
    const std::vector<std::uint32_t> scaled = tq::ScalePicture(source, {16, 16}, {size, size});

    Canvas canvas(kWidth, height);
    tq::DrawExMenuItem(
        DrawRecord(canvas, height, 0), picture.Get(), tq::AsU16(kText), [] { return false; }, dpi);
    const COLORREF background = GetSysColor(COLOR_MENU);
    int pictureDiffers = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t wanted = scaled[static_cast<std::size_t>(y * size + x)];
        pictureDiffers += canvas.At(left + x, top + y) != tqtest::ColourOf(wanted) ? 1 : 0;
      }
    }
    EXPECT_EQ(pictureDiffers, 0);
    // Nothing but the background before the picture and between the picture and the text.
    int strayPixels = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < textLeft; ++x) {
        const bool inPicture = x >= left && x < left + size && y >= top && y < top + size;
        strayPixels += !inPicture && canvas.At(x, y) != background ? 1 : 0;
      }
    }
    EXPECT_EQ(strayPixels, 0);
    int textPixels = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = textLeft; x < textLeft + 4; ++x) {
        textPixels += canvas.At(x, y) != background ? 1 : 0;
      }
    }
    EXPECT_GT(textPixels, 0) << "the text starts at " << textLeft;

    // The shield: 5 units in and 4 smaller, over the picture, which shows outside it.
    Canvas shielded(kWidth, height);
    tq::DrawExMenuItem(
        DrawRecord(shielded, height, 0), picture.Get(), tq::AsU16(kText), [] { return true; }, dpi);
    const int inset = ScaleToDpi(5, dpi);
    int outside = 0;
    int under = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const bool differs = shielded.At(left + x, top + y) != canvas.At(left + x, top + y);
        (x >= inset && y >= inset ? under : outside) += differs ? 1 : 0;
      }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(under, size) << "the shield covers the picture from " << inset << " in";
  }
}

// A bitmap too large to resample, at another DPI, is copied as it is into its place from its
// corner, rather than a copy of its scaled size made.
TEST(OwnerDrawWin, APictureTooLargeToResampleIsDrawnAsItIs) {
  constexpr int kSide = 600;
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      pixels.push_back((x * 37 & 0xFF) << 16 | (y * 53 & 0xFF) << 8 | ((x ^ y) & 0xFF));
    }
  }
  const tq::UniqueWindowDc screen(nullptr);
  const tq::UniqueBitmap picture(CreateCompatibleBitmap(screen.Get(), kSide, kSide));
  const BITMAPINFO info = tqtest::TopDownDib(kSide, kSide);
  ASSERT_EQ(SetDIBits(screen.Get(), picture.Get(), 0, kSide, pixels.data(), &info, DIB_RGB_COLORS),
            kSide);
  constexpr std::uint32_t kDpi = 144;
  const int height = tq::SystemMetricForDpi(SM_CYMENU, kDpi);
  const int left = ScaleToDpi(4, kDpi);
  // Its place is its scaled size, centred on the item: most of it lies above and below.
  const int top = (height - ScaleToDpi(kSide, kDpi)) / 2;
  Canvas canvas(kWidth, height);
  tq::DrawExMenuItem(
      DrawRecord(canvas, height, 0), picture.Get(), tq::AsU16(kText), [] { return false; }, kDpi);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < kWidth - left; ++x) {
      const std::uint32_t own = pixels[static_cast<std::size_t>((y - top) * kSide + x)];
      differing += canvas.At(left + x, y) != tqtest::ColourOf(own) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
}

// At 96 DPI the measure is the check mark's width and the text's in the display's information
// context; at other DPIs also at least the picture, the margins and the text in the menu's font,
// so that the menu is wide enough for the drawing; the height is the menu bar's at that DPI.
TEST(OwnerDrawWin, MeasureIsTheMenusHeightAndCoversTheDrawing) {
  const tq::UniqueBitmap picture = MakePicture();
  for (const std::uint32_t dpi : {96u, 144u, 192u}) {
    SCOPED_TRACE(dpi);
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemID = 927;
    tq::MeasureExMenuItem(measure, tq::AsU16(kText), picture.Get(), dpi);
    EXPECT_EQ(measure.itemHeight, static_cast<UINT>(tq::SystemMetricForDpi(SM_CYMENU, dpi)));

    const tq::UniqueCreatedDc display(CreateICW(L"DISPLAY", nullptr, nullptr, nullptr));
    const int checkAndText =
        tq::SystemMetricForDpi(SM_CXMENUCHECK, dpi) + TextWidthIn(display.Get());
    if (dpi == 96) {
      EXPECT_EQ(measure.itemWidth, static_cast<UINT>(checkAndText));
      continue;
    }
    LOGFONTW font = {};
    ASSERT_TRUE(tq::MenuFontForDpi(dpi, font));
    const tq::UniqueFont menuFont(CreateFontIndirectW(&font));
    const tq::SelectedObject selected(display.Get(), menuFont.Get());
    const int drawn = ScaleToDpi(4 + 16 + 10, dpi) + TextWidthIn(display.Get());
    EXPECT_GE(measure.itemWidth, static_cast<UINT>(drawn));
    EXPECT_GE(measure.itemWidth, static_cast<UINT>(checkAndText));
  }
}

// Each entry carries its text, which the menu copies, beside its item data.
TEST(OwnerDrawWin, EntryCarriesItsText) {
  const tq::UniqueMenu popup(CreatePopupMenu());
  AppendMenuW(popup.Get(), MF_STRING, 900, L"Printer");
  std::u16string text = u"Head &Cleaning";
  ASSERT_TRUE(tq::AppendOwnerDrawnEntry(popup.Get(), 925, text.c_str(), 0x1234));
  text = u"changed after";

  MENUITEMINFOW info = {};
  wchar_t read[64] = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING | MIIM_DATA;
  info.dwTypeData = read;
  info.cch = 64;
  ASSERT_TRUE(GetMenuItemInfoW(popup.Get(), 1, TRUE, &info));
  EXPECT_EQ(info.wID, 925u);
  EXPECT_NE(info.fType & MFT_OWNERDRAW, 0u);
  EXPECT_EQ(info.dwItemData, 0x1234u);
  EXPECT_STREQ(read, L"Head &Cleaning");
  wchar_t byCommand[64] = {};
  EXPECT_EQ(GetMenuStringW(popup.Get(), 925, byCommand, 64, MF_BYCOMMAND), 14);
  EXPECT_STREQ(byCommand, L"Head &Cleaning");
}

}  // namespace
