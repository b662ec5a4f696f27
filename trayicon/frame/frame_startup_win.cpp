// The frame's start-up: message texts, the single-instance check, the printer's settings, the
// driver's modules, the tray icon, the popup menu and the watch timers.
#include "frame/main_frame_win.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "base/wide_text_win.h"
#include "driver/monitoring_targets_win.h"
#include "driver/profile_locations.h"
#include "frame/instance_table_win.h"
#include "menu/presence_watch_win.h"

namespace {

constexpr char16_t kCaption[] = u"TOLVA Kavex 3";
constexpr char16_t kMsgStatusFail[] = u"\nUnable to open Printer Status window for this printer.";
constexpr char16_t kMsgPrefFail[] =
    u"\nUnable to open Monitoring Preferences window for this printer.";
constexpr char16_t kMsgNoMemory[] = u"Insufficient memory.";
constexpr char16_t kMsgNoFile[] = u"Could not find specified file.";

constexpr wchar_t kIconSelectedValue[] = L"TrayIconSelected";
constexpr wchar_t kIconEnableValue[] = L"TrayIconEnable";
constexpr wchar_t kEndTimeValue[] = L"TrayIconEndTime";

static_assert(sizeof(MENUITEMINFOW) == 80, "the menu item record of the 64-bit system");
static_assert(sizeof(NOTIFYICONDATAW) >= kTrayRecordSize, "the shell reads 968 bytes");

// A 32-bit value of an open key, read as 4 bytes whatever its type; VALUE is left as it was when
// the read fails.
bool ReadNumber(HKEY key, const wchar_t* name, std::int32_t& value) {
  std::int32_t read = value;
  DWORD size = sizeof read;
  if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  value = read;
  return true;
}

UINT ProfileNumber(const tq::Text260& section, const wchar_t* key, const tq::Text260& profile) {
  return GetPrivateProfileIntW(tq::AsWide(section.CStr()), key, 0, tq::AsWide(profile.CStr()));
}

}  // namespace

int CMainFrame::StartUp() {
  LogWrite(u"CMainFrame::StartUp");
  if (!m_szCaption.Assign(kCaption) || !m_szMsgStatusFail.Assign(kMsgStatusFail) ||
      !m_szMsgPrefFail.Assign(kMsgPrefFail) || !m_szMsgNoMemory.Assign(kMsgNoMemory) ||
      !m_szMsgNoFile.Assign(kMsgNoFile)) {
    return -1;
  }
  // Without a window there is nothing for the table, the icon or the timers to report to.
  if (!m_hWnd) {
    LogWrite(u"CMainFrame::StartUp : no window");
    return 0;
  }
  if (DuplicationChk() == 0) {
    return 0;
  }
  if (m_fRemove != 0) {
    ReleaseMapPrinter(m_hMapFile.Get(), m_szPrinterName.View(), m_szPortName.View());
    m_hMapFile.Reset();
    return 0;
  }
  if (IsPrinterMasked(m_szPrinterName.View()) == 1) {
    LogWrite(u"Kvx is invalid.");
    return -1;
  }
  const int datFound = GetDatPath(profile_, m_szDriverName.View(), m_szModelID.View(),
                                  m_szPrinterName.View(), m_szDatPath);
  LogWriteStr(u"m_szDatPath", m_szDatPath.CStr());
  if (datFound == 0 || m_szDatPath.Empty()) {
    return -1;
  }
  if (LoadRegSet() == 0) {
    return -1;
  }
  if (LoadResDll(m_szResDllPath.View()) == 0) {
    return -1;
  }
  if (SetTrayIcon(m_nIconSel, true) == 0) {
    return 0;
  }
  m_hMenu.Reset(LoadMenuW(m_hResDll.Get(), MAKEINTRESOURCEW(IDR_TRAYMENU)));
  const HMENU popup = m_hMenu ? GetSubMenu(m_hMenu.Get(), 0) : nullptr;
  if (popup == nullptr) {
    return 0;
  }

  // The first item opens the status window and reads the printer's name, in bold as the default.
  std::u16string name(m_szPrinterName.Empty() ? m_szPortName.View() : m_szPrinterName.View());
  ModifyMenuW(popup, 0, MF_BYPOSITION | MF_STRING, IDM_PRINTER_STATUS, tq::AsWide(name));
  MENUITEMINFOW item = {};
  item.cbSize = sizeof item;
  item.fMask = MIIM_TYPE | MIIM_STATE;
  if (GetMenuItemInfoW(popup, IDM_PRINTER_STATUS, FALSE, &item)) {
    item.fType = MFT_STRING;
    item.dwTypeData = tq::AsWide(name.data());
    item.fState = MFS_DEFAULT;
    SetMenuItemInfoW(popup, IDM_PRINTER_STATUS, FALSE, &item);
  }

  AddExMenu(popup);
  // The icons, the menu and the entries' pictures stay valid without the modules.
  ReleaseModules();

  if (!m_szDatPath.Empty()) {
    m_nPrnTimerElapse = ProfileNumber(m_szModelID, kEndTimeValue, m_szDatPath);
  }
  if (m_nPrnTimerElapse != 0) {
    m_nPrnTimer = SetTimer(m_hWnd.Get(), TIMER_PRINTER_CHECK, m_nPrnTimerElapse, nullptr);
  }
  m_nMaskTimer = SetTimer(m_hWnd.Get(), TIMER_MASK_CHECK, MASK_CHECK_INTERVAL, nullptr);
  return 1;
}

int CMainFrame::DuplicationChk() {
  LogWrite(u"CMainFrame::DuplicationChk : start");
  m_hMapFile.Reset();
  HWND found = nullptr;
  LogWrite(u"enter : MultiExecuteCheck");
  LogWrite(u"enter : MultiExecuteCheck");
  // Held from the check until this window is in the table, so that our own instances started
  // together for one printer take turns.
  InstanceTableLock lock;
  const int result = MultiExecuteCheck(profile_.setupData, m_szPrinterName.View(),
                                       m_szPortName.View(), m_hMapFile, found, &lock);
  LogWrite(u"exit : MultiExecuteCheck");
  LogWriteInt(u"result", result);

  if (result == tq::kMapNotServed) {
    LogWrite(u"enter : SethWindow");
    const int entered = SethWindow(profile_.setupData, m_szPrinterName.View(), m_szPortName.View(),
                                   m_hWnd.Get(), kTableAppSel);
    lock.Release();
    LogWriteInt(u"exit : SethWindow", entered);
    LogWrite(u"CMainFrame::DuplicationChk : end");
    return 1;
  }
  lock.Release();
  if (result == tq::kMapServed) {
    // The running instance refreshes its picture, or closes when this start asks for removal.
    if (m_fRemove != 0) {
      PostMessageW(found, WM_CLOSE, 0, 0);
    } else {
      PostMessageW(found, WM_TRAYREFRESH, 0, m_nIconSel);
    }
  } else {
    MessageBoxW(nullptr, tq::AsWide(m_szMsgNoMemory.CStr()), tq::AsWide(m_szCaption.CStr()), MB_OK);
  }
  m_hMapFile.Reset();
  LogWrite(u"CMainFrame::DuplicationChk : end2");
  return 0;
}

int CMainFrame::LoadRegSet() {
  LogWrite(u"CMainFrame::LoadRegSet");
  std::u16string_view name = m_szPrinterName.View();
  bool network = false;
  if (m_szPrinterName.Empty() && !m_szPortName.Empty()) {
    name = m_szPortName.View();
    network = true;
  }
  tq::Text260 keyPath;
  if (FindTargetKey(name, network, keyPath) != 0) {
    AddTarget(profile_, m_szPrinterName.View(), m_szPortName.View(), m_szModelID.View(), network,
              keyPath);
  }
  if (!keyPath.Empty() && !m_szTargetKey.Assign(keyPath.View())) {
    return 0;
  }

  // An empty key path opens the user's root key, which holds neither value: the icon counts as
  // switched off.
  tq::UniqueKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, tq::AsWide(m_szTargetKey.CStr()), 0, KEY_READ, key.Put()) ==
      ERROR_SUCCESS) {
    ReadNumber(key.Get(), kIconSelectedValue, m_nIconSel);
    std::int32_t enable = 0;
    ReadNumber(key.Get(), kIconEnableValue, enable);
    key.Reset();
    if (enable == 0) {
      return 0;
    }
  } else if (!m_szDatPath.Empty()) {
    m_nIconSel =
        static_cast<std::int32_t>(ProfileNumber(m_szModelID, kIconSelectedValue, m_szDatPath));
    if (ProfileNumber(m_szModelID, kIconEnableValue, m_szDatPath) == 0) {
      return 0;
    }
  }
  GetResDllPath(profile_, m_szDriverName.View(), m_szModelID.View(), m_szPrinterName.View(),
                m_szResDllPath);
  return 1;
}

int CMainFrame::LoadResDll(std::u16string_view path) {
  LogWrite(u"CMainFrame::LoadResDll");
  const std::u16string modulePath(path);
  m_hResDll.Reset(LoadLibraryW(tq::AsWide(modulePath)));
  if (!m_hResDll) {
    MessageBoxW(m_hWnd.Get(), tq::AsWide(m_szMsgNoFile.CStr()), tq::AsWide(m_szCaption.CStr()),
                MB_OK);
    return 0;
  }
  // Without a bitmap module of its own the resource module supplies the pictures.
  tq::Text260 bmpPath;
  if (GetBmpDllPath(profile_, m_szDriverName.View(), m_szModelID.View(), m_szPrinterName.View(),
                    bmpPath) != 0 &&
      !bmpPath.Empty()) {
    m_hBmpDll.Reset(LoadLibraryW(tq::AsWide(bmpPath.CStr())));
    m_fBmpDllLoaded = m_hBmpDll ? 1 : 0;
  }
  return 1;
}

int CMainFrame::SetTrayIcon(int iconIndex, bool add) {
  LogWrite(u"CMainFrame::SetTrayIcon");
  tq::FixedText<kTrayTipCapacity> tip;
  if (!tip.Assign(m_szPrinterName.Empty() ? m_szPortName.View() : m_szPrinterName.View())) {
    return 0;
  }
  std::copy_n(tip.CStr(), tip.Length() + 1, tq::AsU16(m_nid.szTip));
  const int slot = tq::TrayIconSlot(iconIndex);
  if (!add) {
    m_nid.hIcon = m_hIcon[slot].Get();
    Shell_NotifyIconW(NIM_MODIFY, &m_nid);
    return 1;
  }
  m_nid.uID = 0;
  m_nid.cbSize = kTrayRecordSize;
  m_nid.hWnd = m_hWnd.Get();
  m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nid.uCallbackMessage = WM_TRAYNOTIFY;
  for (int i = 0; i < kTrayIconCount; ++i) {
    m_hIcon[i].Reset(
        static_cast<HICON>(LoadImageW(BmpModule(), MAKEINTRESOURCEW(IDI_TRAY0 + i), IMAGE_ICON,
                                      kTrayIconSize, kTrayIconSize, LR_DEFAULTCOLOR)));
  }
  m_nid.hIcon = m_hIcon[slot].Get();
  return Shell_NotifyIconW(NIM_ADD, &m_nid) ? 1 : 0;
}

int CMainFrame::OnTrayRefresh(WPARAM, LPARAM) {
  LogWrite(u"CMainFrame::OnTrayRefresh");
  tq::UniqueKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, tq::AsWide(m_szTargetKey.CStr()), 0, KEY_READ, key.Put()) !=
      ERROR_SUCCESS) {
    return 0;
  }
  const bool read = ReadNumber(key.Get(), kIconSelectedValue, m_nIconSel);
  key.Reset();
  if (read) {
    SetTrayIcon(m_nIconSel, false);
  }
  UpdateWindow(m_hWnd.Get());
  return 1;
}

int CMainFrame::DisableIconReg() {
  LogWrite(u"CMainFrame::DisableIconReg");
  const bool network = m_szPrinterName.Empty();
  tq::Text260 keyPath;
  FindTargetKey(network ? m_szPortName.View() : m_szPrinterName.View(), network, keyPath);
  if (keyPath.Empty()) {
    return 0;
  }
  tq::UniqueKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, tq::AsWide(keyPath.CStr()), 0, KEY_ALL_ACCESS, key.Put()) !=
      ERROR_SUCCESS) {
    return 0;
  }
  const DWORD off = 0;
  return RegSetValueExW(key.Get(), kIconEnableValue, 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&off), sizeof off) == ERROR_SUCCESS
             ? 1
             : 0;
}

void CMainFrame::ReleaseModules() {
  m_hResDll.Reset();
  if (m_hBmpDll && m_fBmpDllLoaded == 1) {
    m_hBmpDll.Reset();
    m_fBmpDllLoaded = 0;
  }
  m_hBmpDll.Reset();
}
