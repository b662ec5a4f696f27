// The frame's icon in the notification area: the record the shell receives and the three
// pictures it shows, in one owner. The record names the frame's window from the moment the icon
// is added until it is deleted, also while the notification area has refused it (busy at logon,
// or not there yet): the frame offers it again until the shell takes it.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <string_view>

#include "base/unique_handle_win.h"
#include "frame/tray_rules.h"

namespace tq {

class TrayIconRecord {
 public:
  // The record as the shell receives it: the layout up to the item's GUID, without the balloon
  // icon.
  static constexpr DWORD kRecordSize = 968;
  // The tooltip: 127 characters and the terminator.
  static constexpr std::size_t kTipCapacity = 128;

  TrayIconRecord() = default;
  TrayIconRecord(const TrayIconRecord&) = delete;
  TrayIconRecord& operator=(const TrayIconRecord&) = delete;

  // The tooltip: TEXT, cut to end in "..." when it does not fit (tq::TrayTipOf).
  void SetTip(std::u16string_view text);
  // Loads the three icons of MODULE at ICON_SIZE (16 at 96 DPI; the module's image of that size,
  // else the system scales the nearest) and adds the icon for WINDOW, its callback message
  // CALLBACK_MESSAGE, showing the icon of SLOT; true when the shell took it. Refused, the icon
  // stays wanted for AddAgain.
  bool Add(HWND window, UINT callbackMessage, HMODULE module, int slot, int iconSize);
  // Shows the icon of SLOT, in the shell when it holds the icon; the shell's answer does not
  // count.
  void ChangePicture(int slot);
  // Gives a wanted icon to the shell again, with its picture and tooltip: added anew, or changed
  // when the shell still holds it. True when the shell holds it afterwards.
  bool AddAgain();
  // Takes the icon out of the notification area; it is no longer wanted.
  void Delete();
  // The three icons of MODULE loaded again at ICON_SIZE (the display's small-icon size has
  // changed), the shown one given to the shell when the icon is in the notification area. An icon
  // that does not load keeps its picture. False when none loaded.
  bool ReloadPictures(HMODULE module, int iconSize);
  // The size the icons were loaded at; 0 before Add.
  int IconSize() const { return iconSize_; }

  // Added, whether or not the shell took it.
  bool Added() const { return m_nid.hWnd != nullptr; }
  // The shell took it.
  bool Shown() const { return shown_; }
  const NOTIFYICONDATAW& Record() const { return m_nid; }
  HICON Icon(int slot) const { return m_hIcon[slot].Get(); }

 private:
  NOTIFYICONDATAW m_nid = {};
  UniqueIcon m_hIcon[kTrayIconCount];
  int slot_ = 0;
  int iconSize_ = 0;
  bool shown_ = false;
};

}  // namespace tq
