/*
 * Measures and paints an owner-drawn menu item with GDI. DrawExMenuItem fills the background, gets
 * all positions from LayOutDrawnItem, and then paints bitmap, shield and text in that order. The
 * shield comes from Tv_SHGetStockSmallIconInfo, which looks up the shell's icon query at run time,
 * falls back to other icon sources and logs each stage.
 */
#include "menu/owner_draw_win.h"

#include <shellapi.h>

#include <optional>

#include "base/log.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "menu/item_layout.h"

namespace tq {
namespace {

Extent TextExtent(HDC dc, std::u16string_view text) {
  SIZE size = {};
  // Without a context the extent stays 0 by 0, and the item is still laid out as if its text were
  // empty.
  if (dc != nullptr) {
    GetTextExtentPoint32W(dc, AsWide(text.data()), static_cast<int>(text.size()), &size);
  }
  return {size.cx, size.cy};
}

std::int64_t Number(const void* handle) {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(handle));
}

// Some shells answer the stock-icon query with the icon's file and index but no icon (Wine's
// does): the small icon is then taken from there, and else from the system's own shield.
UniqueIcon ShieldFromStockLocation(const SHSTOCKICONINFO& info) {
  HICON smallIcon = nullptr;
  // No large icon is asked for, so there is just the small one to own and destroy.
  if (info.szPath[0] != L'\0' &&
      ExtractIconExW(info.szPath, info.iIcon, nullptr, &smallIcon, 1) != 0 &&
      smallIcon != nullptr) {
    return UniqueIcon(smallIcon);
  }
  const int size = GetSystemMetrics(SM_CXSMICON);
  return UniqueIcon(static_cast<HICON>(LoadImageW(nullptr, IDI_SHIELD, IMAGE_ICON, size, size, 0)));
}

}  // namespace

void MeasureExMenuItem(MEASUREITEMSTRUCT& item, std::u16string_view text) {
  // MEASUREITEMSTRUCT carries no device context, so one has to be made to measure the text.
  const UniqueCreatedDc display(CreateICW(L"DISPLAY", nullptr, nullptr, nullptr));
  const Extent size =
      MeasuredItemSize(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENU),
                       TextExtent(display.Get(), text));
  item.itemWidth = static_cast<UINT>(size.width);
  item.itemHeight = static_cast<UINT>(size.height);
}

void DrawExMenuItem(const DRAWITEMSTRUCT& item, HBITMAP bitmap, std::u16string_view text,
                    const std::function<bool()>& isDriverUpdate) {
  const HDC dc = item.hDC;
  const ItemColours colours = ItemColoursFor(item.itemState);
  {
    const UniqueBrush background(CreateSolidBrush(GetSysColor(colours.background)));
    FillRect(dc, &item.rcItem, background.Get());
  }

  std::optional<Extent> bitmapSize;
  BITMAP info = {};
  // A handle that GetObjectW cannot describe counts as no bitmap: the item is then drawn with its
  // text alone.
  if (bitmap != nullptr && GetObjectW(bitmap, sizeof info, &info) != 0) {
    bitmapSize = Extent{info.bmWidth, info.bmHeight};
  }
  const bool driverUpdate = bitmapSize.has_value() && isDriverUpdate();
  const Rect rect{item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  const DrawnItemLayout layout =
      LayOutDrawnItem(rect, bitmapSize, TextExtent(dc, text), driverUpdate);

  if (layout.bitmap) {
    const Box& place = *layout.bitmap;
    const UniqueCreatedDc memory(CreateCompatibleDC(dc));
    // Declared after the memory context and so destroyed before it: the bitmap is deselected while
    // the context still exists.
    const SelectedObject selected(memory.Get(), bitmap);
    BitBlt(dc, place.origin.x, place.origin.y, place.size.width, place.size.height, memory.Get(), 0,
           0, SRCCOPY);
  }
  // Has to follow the copy above, which would otherwise paint the bitmap over the shield.
  if (layout.bitmap && layout.shield) {
    LogWrite(u"DriverUpdateMenuDrawn");
    const Box& place = *layout.bitmap;
    Tv_SHGetStockSmallIconInfo(dc, place.origin.x, place.origin.y, place.size.width,
                               place.size.height);
  }

  // The background colour is set along with the text colour because TextOutW, in opaque mode,
  // fills the space behind the characters with it.
  const TextColors restored(dc, GetSysColor(colours.text), GetSysColor(colours.background));
  TextOutW(dc, layout.text.x, layout.text.y, AsWide(text.data()), static_cast<int>(text.size()));
}

}  // namespace tq

int Tv_SHGetStockSmallIconInfo(HDC dc, int x, int y, int width, int height) {
  using StockIconQuery = HRESULT(WINAPI*)(SHSTOCKICONID, UINT, SHSTOCKICONINFO*);
  LogWrite(u"Tv_SHGetStockSmallIconInfo");
  // Only asked of a shell module the process has loaded already.
  const HMODULE shell = GetModuleHandleW(L"Shell32.dll");
  LogWriteInt(u"hMod", tq::Number(shell));
  if (shell == nullptr) {
    return -1;
  }
  const FARPROC entry = GetProcAddress(shell, "SHGetStockIconInfo");
  LogWriteInt(u"pShStockIconInfo", tq::Number(reinterpret_cast<const void*>(entry)));
  if (entry == nullptr) {
    return -1;
  }
  const auto query = reinterpret_cast<StockIconQuery>(reinterpret_cast<void*>(entry));
  SHSTOCKICONINFO info = {};
  // The query reads the structure's size from this field, so it must be set before the call.
  info.cbSize = sizeof info;
  const HRESULT result = query(SIID_SHIELD, SHGSI_ICON | SHGSI_SMALLICON, &info);
  if (result == S_OK) {
    LogWrite(u"Success hRes == S_OK");
  } else {
    LogWriteInt(u"Error hRes", result);
  }
  LogWriteInt(u"hiconShield", tq::Number(info.hIcon));
  // With SHGSI_ICON the caller owns the returned icon; the wrapper destroys it on return, or when
  // the fallback replaces it.
  tq::UniqueIcon shield(info.hIcon);
  // Only a query that succeeded without an icon gets the fallback. After a failed one the code
  // goes on with whatever hIcon holds, null from the zeroed structure unless the query set it.
  if (result == S_OK && !shield) {
    shield = tq::ShieldFromStockLocation(info);
    LogWriteInt(u"hiconShield from its file", tq::Number(shield.Get()));
  }
  // For a bitmap at 10, 20 of 24 by 24 the shield goes to 15, 25 and is 20 by 20.
  const tq::Box place = tq::ShieldOver({{x, y}, {width, height}});
  const BOOL drawn = DrawIconEx(dc, place.origin.x, place.origin.y, shield.Get(), place.size.width,
                                place.size.height, 0, nullptr, DI_NORMAL);
  // Read directly after DrawIconEx, before another call can overwrite it.
  LogWriteInt(u"LastError", static_cast<std::int64_t>(GetLastError()));
  LogWriteInt(u"bDraw", drawn);
  // This is the query's result, not the drawing's: a failed DrawIconEx shows up only in the log.
  return static_cast<int>(result);
}
