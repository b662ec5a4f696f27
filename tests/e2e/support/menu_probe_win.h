// What the menu probe module and its caller exchange: the probe runs inside the process that shows
// a popup menu (menus cannot be read from another process under Wine) and fills in the items of
// the menu it is given.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tqe2e {

inline constexpr int kProbeMaxItems = 128;
inline constexpr int kProbeTextLength = 260;
// The probe's entry, a thread procedure that takes a MenuProbeRequest.
inline constexpr char kProbeEntry[] = "TqReadMenu";
inline constexpr wchar_t kProbeModule[] = L"tqmenuprobe.dll";

struct MenuProbeItem {
  std::uint32_t read;  // 1 when GetMenuItemInfoW answered
  std::uint32_t id;
  std::uint32_t type;
  std::uint32_t state;
  std::uint64_t data;
  std::uint32_t placed;  // 1 when the item's place on the screen below was had
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
  wchar_t text[kProbeTextLength];
};

struct MenuProbeRequest {
  std::uint64_t menu;  // in: the menu handle
  std::int32_t count;  // out: GetMenuItemCount, -1 when the menu is unknown
  MenuProbeItem items[kProbeMaxItems];
};

// Reads the items of REQUEST.menu; the probe's entry calls it in the menu's process.
inline void ReadMenuItems(MenuProbeRequest& request) {
  const HMENU menu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(request.menu));
  request.count = GetMenuItemCount(menu);
  for (int i = 0; i < request.count && i < kProbeMaxItems; ++i) {
    MenuProbeItem& item = request.items[i];
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_DATA;
    info.dwTypeData = item.text;
    info.cch = kProbeTextLength;
    item.read = GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) ? 1 : 0;
    item.id = info.wID;
    item.type = info.fType;
    item.state = info.fState;
    item.data = info.dwItemData;
    // Only a menu on the screen has places; its popup window maps them to screen coordinates.
    RECT place = {};
    item.placed = GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &place) ? 1 : 0;
    item.left = place.left;
    item.top = place.top;
    item.right = place.right;
    item.bottom = place.bottom;
    item.text[kProbeTextLength - 1] = L'\0';
  }
}

}  // namespace tqe2e
