// What the bare tray program and the tray benchmark share: the bare program's window, its callback
// message and its popup menu's items, laid out as a kit printer's menu is.
#pragma once

#include <windows.h>

#include "frame/main_frame_win.h"

namespace bench {

inline constexpr wchar_t kBareClassName[] = L"TqBareTrayClass";
inline constexpr wchar_t kBareTitle[] = L"TQ Bare Tray";
// The icon's callback message and the size of the icon record, the same as the tray program's.
inline constexpr UINT kBareTrayNotify = WM_TRAYNOTIFY;
inline constexpr DWORD kBareTrayRecordSize = tq::TrayIconRecord::kRecordSize;

// One row of the popup menu: a separator (id 0), a plain text item or an owner-drawn item with a
// picture in front of its text.
struct BareItem {
  UINT id;
  bool ownerDrawn;
  const wchar_t* text;
};

// The kit printer's menu: status and preferences as text, then the driver's entries, drawn by
// their owner, in groups. The first item's text is the printer's name, given on the command line.
inline constexpr BareItem kBareItems[] = {
    {900, false, nullptr},
    {901, false, L"Monitoring Preferences..."},
    {0, false, nullptr},
    {920, true, L"Online Guide"},
    {921, true, L"Printer Information"},
    {0, false, nullptr},
    {923, true, L"Driver Update"},
    {924, true, L"Nozzle Check"},
    {0, false, nullptr},
    {925, true, L"Head Cleaning"},
    {926, true, L"Print Head Alignment"},
    {927, true, L"Automatic Head Cleaning"},
    {930, true, L"Printer Setup"},
};
// The entry whose picture carries the system's shield.
inline constexpr UINT kBareShieldItem = 923;

constexpr int BareOwnerDrawnCount() {
  int count = 0;
  for (const BareItem& item : kBareItems) {
    count += item.ownerDrawn ? 1 : 0;
  }
  return count;
}

}  // namespace bench
