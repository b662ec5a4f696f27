/*
 * Appends, measures and draws the owner-drawn entries of a popup menu. Measuring and drawing each
 * take the text's extent and the bitmap's size, leave the arithmetic to the layout functions, and
 * carry the result into the system's record or the device context. Drawing goes from back to
 * front: background, picture, shield, text. Nothing is kept between calls, so the caller must give
 * the same text, bitmap and DPI to both for the measured width to fit what is drawn.
 */
#include "menu/owner_draw_win.h"

#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/display_dpi_win.h"
#include "base/late_bound_win.h"
#include "base/log.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "menu/picture_scale.h"

namespace tq {
namespace {

// The extent is that of the font now selected in DC, so a caller that wants another font selects
// it first. Without a context the extent is 0 by 0.
Extent TextExtent(HDC dc, std::u16string_view text) {
  SIZE size = {};
  if (dc != nullptr) {
    GetTextExtentPoint32W(dc, AsWide(text.data()), static_cast<int>(text.size()), &size);
  }
  return {size.cx, size.cy};
}

// No bitmap and a handle GetObjectW cannot read give the same answer, nothing, so the item is then
// laid out as one without a picture.
std::optional<Extent> BitmapSizeOf(HBITMAP bitmap) {
  BITMAP info = {};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) {
    return std::nullopt;
  }
  return Extent{info.bmWidth, info.bmHeight};
}

// The text's width in the menus' font for a display of DPI, measured in DC.
std::int32_t MenuFontTextWidth(HDC dc, std::u16string_view text, std::uint32_t dpi) {
  LOGFONTW font = {};
  if (dc == nullptr || !MenuFontForDpi(dpi, font)) {
    return 0;
  }
  // The order of these two matters: locals are destroyed in reverse, so the font is deselected
  // before it is deleted.
  const UniqueFont menuFont(CreateFontIndirectW(&font));
  const SelectedObject selected(dc, menuFont.Get());
  return selected.Selected() ? TextExtent(dc, text).width : 0;
}

// A top-down 32-bit DIB of SIZE.
BITMAPINFO DibOf(Extent size) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.width;
  // A negative height means that the first row in memory is the top one, the order in which the
  // pixels are read, resampled and written back. A positive one would describe the rows from the
  // bottom up.
  info.bmiHeader.biHeight = -size.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Copies BITMAP, of its own size OWN, to PLACE: as it is when the sizes agree, else resampled
// smoothly (GDI's stretching repeats or drops pixels, or under some systems blurs unevenly). A
// bitmap too large to resample is copied as it is, no larger than its place.
void DrawPicture(HDC dc, HBITMAP bitmap, Extent own, const Box& place) {
  // A 600 by 600 bitmap at 144 DPI has a place of 900 by 900, more than 512 * 512 pixels, so its
  // own 600 by 600 pixels are copied to the place's top left corner.
  if (place.size == own || !CanScalePicture(own, place.size)) {
    const UniqueCreatedDc memory(CreateCompatibleDC(dc));
    const SelectedObject selected(memory.Get(), bitmap);
    BitBlt(dc, place.origin.x, place.origin.y, std::min(own.width, place.size.width),
           std::min(own.height, place.size.height), memory.Get(), 0, 0, SRCCOPY);
    return;
  }
  // GetDIBits converts whatever format the bitmap has to this one. At 32 bits a row needs no
  // padding, so width times height elements are enough. The bitmap must not be selected in a
  // context during the call, which is why the memory context belongs to the other branch alone.
  BITMAPINFO ownInfo = DibOf(own);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(own.width) *
                                    static_cast<std::size_t>(own.height));
  // On failure the picture is left out; the background stays and the text is still written.
  if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(own.height), pixels.data(), &ownInfo,
                DIB_RGB_COLORS) == 0) {
    return;
  }
  const std::vector<std::uint32_t> scaled = ScalePicture(pixels, own, place.size);
  if (scaled.empty()) {
    return;
  }
  const BITMAPINFO placeInfo = DibOf(place.size);
  StretchDIBits(dc, place.origin.x, place.origin.y, place.size.width, place.size.height, 0, 0,
                place.size.width, place.size.height, scaled.data(), &placeInfo, DIB_RGB_COLORS,
                SRCCOPY);
}

std::int64_t Number(const void* handle) {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(handle));
}

// Some shells answer the stock-icon query with the icon's file and index but no icon (Wine's
// does): the small icon is then taken from there, and else from the system's own shield.
UniqueIcon ShieldFromStockLocation(const SHSTOCKICONINFO& info) {
  // Only the small icon is asked for, so there is no large one to destroy.
  HICON smallIcon = nullptr;
  if (info.szPath[0] != L'\0' &&
      ExtractIconExW(info.szPath, info.iIcon, nullptr, &smallIcon, 1) != 0 &&
      smallIcon != nullptr) {
    return UniqueIcon(smallIcon);
  }
  const int size = GetSystemMetrics(SM_CXSMICON);
  return UniqueIcon(static_cast<HICON>(LoadImageW(nullptr, IDI_SHIELD, IMAGE_ICON, size, size, 0)));
}

}  // namespace

BOOL AppendOwnerDrawnEntry(HMENU popup, UINT id, const char16_t* text, ULONG_PTR data) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  // MIIM_STRING sets the text apart from the type, so an item can be owner-drawn and still carry
  // text. The older MIIM_TYPE would take dwTypeData by the type instead.
  info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_DATA;
  info.fType = MFT_OWNERDRAW;
  info.wID = id;
  info.dwTypeData = const_cast<wchar_t*>(AsWide(text));
  info.dwItemData = data;
  // Positions count from 0, so the count is the place after the last item. A failing count, -1,
  // becomes 0 instead of a huge unsigned number, and the insertion's own result tells the caller.
  const int count = GetMenuItemCount(popup);
  return InsertMenuItemW(popup, count < 0 ? 0u : static_cast<UINT>(count), TRUE, &info);
}

void MeasureExMenuItem(MEASUREITEMSTRUCT& item, std::u16string_view text, HBITMAP bitmap,
                       std::uint32_t dpi) {
  // An information context can measure but not draw, and needs no window. Its own font is used for
  // the text here; only the width for other DPIs is taken in the menu's font.
  const UniqueCreatedDc display(CreateICW(L"DISPLAY", nullptr, nullptr, nullptr));
  const Extent textSize = TextExtent(display.Get(), text);
  std::int32_t drawnWidth = 0;
  if (dpi != kDefaultDpi) {
    drawnWidth =
        DrawnItemWidth(BitmapSizeOf(bitmap), MenuFontTextWidth(display.Get(), text, dpi), dpi);
  }
  const Extent size =
      MeasuredItemSize(SystemMetricForDpi(SM_CXMENUCHECK, dpi), SystemMetricForDpi(SM_CYMENU, dpi),
                       textSize, dpi, drawnWidth);
  item.itemWidth = static_cast<UINT>(size.width);
  item.itemHeight = static_cast<UINT>(size.height);
}

bool DrawExMenuItem(const DRAWITEMSTRUCT& item, HBITMAP bitmap, std::u16string_view text,
                    const std::function<bool()>& isDriverUpdate, std::uint32_t dpi) {
  const HDC dc = item.hDC;
  const ItemColours colours = ItemColoursFor(item.itemState);
  {
    // The block ends the brush's life as soon as the background is filled.
    const UniqueBrush background(CreateSolidBrush(GetSysColor(colours.background)));
    FillRect(dc, &item.rcItem, background.Get());
  }

  const std::optional<Extent> bitmapSize = BitmapSizeOf(bitmap);
  const bool driverUpdate = bitmapSize.has_value() && isDriverUpdate();
  const Rect rect{item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  const DrawnItemLayout layout =
      LayOutDrawnItem(rect, bitmapSize, TextExtent(dc, text), driverUpdate, dpi);

  if (layout.bitmap) {
    DrawPicture(dc, bitmap, *bitmapSize, *layout.bitmap);
  }
  if (layout.bitmap && layout.shield) {
    LogWrite(u"DriverUpdateMenuDrawn");
    const Box& place = *layout.bitmap;
    Tv_SHGetStockSmallIconInfo(dc, place.origin.x, place.origin.y, place.size.width,
                               place.size.height, dpi);
  }

  // The text's background is the colour the item was filled with, so the boxes behind the letters
  // do not show.
  const TextColors restored(dc, GetSysColor(colours.text), GetSysColor(colours.background));
  TextOutW(dc, layout.text.x, layout.text.y, AsWide(text.data()), static_cast<int>(text.size()));
  return layout.bitmap && layout.shield;
}

}  // namespace tq

int Tv_SHGetStockSmallIconInfo(HDC dc, int x, int y, int width, int height, std::uint32_t dpi) {
  LogWrite(u"Tv_SHGetStockSmallIconInfo");
  // Only asked of a shell module the process has loaded already.
  const HMODULE shell = GetModuleHandleW(L"Shell32.dll");
  LogWriteInt(u"hMod", tq::Number(shell));
  if (shell == nullptr) {
    return -1;
  }
  const tq::StockIconQuery query = tq::StockIconQueryOf(shell);
  LogWriteInt(u"pShStockIconInfo", tq::Number(reinterpret_cast<const void*>(query)));
  if (query == nullptr) {
    return -1;
  }
  // Zeroed so that a failing query leaves no icon and an empty path; the query needs cbSize set
  // beforehand.
  SHSTOCKICONINFO info = {};
  info.cbSize = sizeof info;
  const HRESULT result = query(SIID_SHIELD, SHGSI_ICON | SHGSI_SMALLICON, &info);
  if (result == S_OK) {
    LogWrite(u"Success hRes == S_OK");
  } else {
    LogWriteInt(u"Error hRes", result);
  }
  LogWriteInt(u"hiconShield", tq::Number(info.hIcon));
  // The icon the query hands out is the caller's to destroy; from here its owner does that, also
  // when it is replaced below.
  tq::UniqueIcon shield(info.hIcon);
  if (result == S_OK && !shield) {
    shield = tq::ShieldFromStockLocation(info);
    LogWriteInt(u"hiconShield from its file", tq::Number(shield.Get()));
  }
  // At 96 DPI a 16 by 16 picture at 4, 1 gets a 12 by 12 shield at 9, 6.
  const tq::Box place = tq::ShieldOver({{x, y}, {width, height}}, dpi);
  const BOOL drawn = DrawIconEx(dc, place.origin.x, place.origin.y, shield.Get(), place.size.width,
                                place.size.height, 0, nullptr, DI_NORMAL);
  // Read right after the drawing, before another call can change it; it tells something only when
  // bDraw is 0.
  LogWriteInt(u"LastError", static_cast<std::int64_t>(GetLastError()));
  LogWriteInt(u"bDraw", drawn);
  // The query's result, whether or not the icon could be drawn.
  return static_cast<int>(result);
}
