#include "frame/tray_icon_win.h"

#include <algorithm>
#include <string>

#include "base/wide_text_win.h"

namespace tq {

static_assert(sizeof(NOTIFYICONDATAW) >= TrayIconRecord::kRecordSize, "the shell reads 968 bytes");

void TrayIconRecord::SetTip(std::u16string_view text) {
  const std::u16string tip = TrayTipOf(text, kTipCapacity);
  std::copy_n(tip.c_str(), tip.size() + 1, AsU16(m_nid.szTip));
}

bool TrayIconRecord::Add(HWND window, UINT callbackMessage, HMODULE module, int slot,
                         int iconSize) {
  m_nid.uID = 0;
  m_nid.cbSize = kRecordSize;
  m_nid.hWnd = window;
  m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nid.uCallbackMessage = callbackMessage;
  for (int i = 0; i < kTrayIconCount; ++i) {
    m_hIcon[i].Reset(
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kTrayIconFirstId + i), IMAGE_ICON,
                                      iconSize, iconSize, LR_DEFAULTCOLOR)));
  }
  slot_ = slot;
  iconSize_ = iconSize;
  m_nid.hIcon = m_hIcon[slot].Get();
  shown_ = Shell_NotifyIconW(NIM_ADD, &m_nid) != FALSE;
  return shown_;
}

void TrayIconRecord::ChangePicture(int slot) {
  slot_ = slot;
  m_nid.hIcon = m_hIcon[slot].Get();
  if (shown_) {
    Shell_NotifyIconW(NIM_MODIFY, &m_nid);
  }
}

bool TrayIconRecord::AddAgain() {
  if (!Added()) {
    return false;
  }
  // A shell that timed out on the first add may hold the icon all the same.
  shown_ = Shell_NotifyIconW(NIM_ADD, &m_nid) != FALSE || Shell_NotifyIconW(NIM_MODIFY, &m_nid);
  return shown_;
}

bool TrayIconRecord::ReloadPictures(HMODULE module, int iconSize) {
  int loaded = 0;
  for (int i = 0; i < kTrayIconCount; ++i) {
    const auto icon =
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kTrayIconFirstId + i), IMAGE_ICON,
                                      iconSize, iconSize, LR_DEFAULTCOLOR));
    if (icon != nullptr) {
      // The shell still shows the old picture until it is given the new one.
      UniqueIcon previous(m_hIcon[i].Release());
      m_hIcon[i].Reset(icon);
      if (i == slot_) {
        m_nid.hIcon = icon;
        if (shown_) {
          Shell_NotifyIconW(NIM_MODIFY, &m_nid);
        }
      }
      ++loaded;
    }
  }
  if (loaded == 0) {
    return false;
  }
  iconSize_ = iconSize;
  return true;
}

void TrayIconRecord::Delete() {
  if (Added()) {
    // Also when refused: a shell that timed out may hold it all the same.
    Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_nid.hWnd = nullptr;
    shown_ = false;
  }
}

}  // namespace tq
