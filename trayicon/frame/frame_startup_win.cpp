// The frame's start-up: message texts, the single-instance check, the printer's settings, the
// driver's modules, the tray icon, the popup menu and the watch timers.
#include "frame/main_frame_win.h"

#include <iterator>
#include <string>

#include "base/log.h"
#include "base/registry_win.h"
#include "base/wide_text_win.h"
#include "driver/monitoring_targets_win.h"
#include "driver/profile_locations.h"
#include "frame/instance_table_win.h"
#include "menu/presence_watch_win.h"

namespace {

constexpr char16_t kIconSelectedValue[] = u"TrayIconSelected";
constexpr char16_t kIconEnableValue[] = u"TrayIconEnable";
constexpr char16_t kEndTimeValue[] = u"TrayIconEndTime";

static_assert(sizeof(MENUITEMINFOW) == 80, "the menu item record of the 64-bit system");

// "TrayIconSelected" of an open target key into SELECTED, which keeps its value when the read
// fails.
bool ReadIconSelection(HKEY key, std::int32_t& selected) {
  std::uint32_t read = static_cast<std::uint32_t>(selected);
  if (!tq::ReadRegNumber(key, kIconSelectedValue, read)) {
    return false;
  }
  selected = static_cast<std::int32_t>(read);
  return true;
}

UINT ProfileNumber(const tq::Text260& section, const char16_t* key, const tq::Text260& profile) {
  return GetPrivateProfileIntW(tq::AsWide(section.CStr()), tq::AsWide(key), 0,
                               tq::AsWide(profile.CStr()));
}

// The start-up's question about its printer, asked of the spooler, with waits on this thread.
class SpoolerStanding final : public tq::StandingQuestion {
 public:
  SpoolerStanding(std::u16string_view printerName, std::u16string_view portName)
      : printerName_(printerName), portName_(portName) {}
  tq::PrinterStanding Ask() override { return PrinterStandingOf(printerName_, portName_); }
  void Wait(std::uint32_t milliseconds) override { Sleep(milliseconds); }

 private:
  std::u16string_view printerName_;
  std::u16string_view portName_;
};

bool OpenTargetKey(const tq::Text260& keyPath, REGSAM access, tq::UniqueKey& key) {
  return RegOpenKeyExW(HKEY_CURRENT_USER, tq::AsWide(keyPath.CStr()), 0, access, key.Put()) ==
         ERROR_SUCCESS;
}

}  // namespace

int CMainFrame::StartUp() {
  LogWrite(u"CMainFrame::StartUp");
  if (SetMessageTexts() == 0) {
    return tq::kStartUpEndForGood;
  }
  // Without a window there is nothing for the table, the icon or the timers to report to.
  if (!m_hWnd) {
    LogWrite(u"CMainFrame::StartUp : no window");
    return tq::kStartUpEndQuietly;
  }
  if (DuplicationChk() == 0) {
    return tq::kStartUpEndQuietly;
  }
  if (m_fRemove != 0) {
    ReleaseMapPrinter(m_hMapFile.Get(), m_szPrinterName.View(), m_szPortName.View());
    m_hMapFile.Reset();
    return tq::kStartUpEndQuietly;
  }
  switch (AskPrinterStanding()) {
    case tq::PrinterStanding::kMasked:
    case tq::PrinterStanding::kGone:
      LogWrite(u"Kvx is invalid.");
      return tq::kStartUpEndForGood;
    case tq::PrinterStanding::kUnknown:
      // The autostart and the settings stay for the next logon.
      LogWrite(u"CMainFrame::StartUp : no answer from the spooler");
      return tq::kStartUpEndQuietly;
    case tq::PrinterStanding::kWatched:
      break;
  }
  const int datFound = GetDatPath(profile_, m_szDriverName.View(), m_szModelID.View(),
                                  m_szPrinterName.View(), m_szDatPath);
  LogWriteStr(u"m_szDatPath", m_szDatPath.CStr());
  if (datFound == 0 || m_szDatPath.Empty()) {
    return tq::kStartUpEndForGood;
  }
  if (LoadRegSet() == 0) {
    return tq::kStartUpEndForGood;
  }
  // Held while the icon, the menu and the entries take what they need of them.
  tq::DriverModules modules;
  if (LoadResDll(m_szResDllPath.View(), modules) == 0) {
    return tq::kStartUpEndForGood;
  }
  // A notification area that refuses the icon now gets it offered again: the instance runs.
  SetTrayIcon(m_nIconSel, &modules);
  if (!BuildMenu(modules)) {
    return tq::kStartUpEndQuietly;
  }
  modules.Release();

  m_nPrnTimerElapse = ProfileNumber(m_szModelID, kEndTimeValue, m_szDatPath);
  if (m_nPrnTimerElapse != 0) {
    m_nPrnTimer = SetTimer(m_hWnd.Get(), TIMER_PRINTER_CHECK, m_nPrnTimerElapse, nullptr);
  }
  m_nMaskTimer = SetTimer(m_hWnd.Get(), TIMER_MASK_CHECK, tq::kMaskCheckInterval, nullptr);
  return tq::kStartUpRunning;
}

tq::PrinterStanding CMainFrame::AskPrinterStanding() const {
  // A spooler that is slow at logon, or restarting, is asked again a few times.
  SpoolerStanding question(m_szPrinterName.View(), m_szPortName.View());
  return tq::AskStanding(question, tq::kStandingRetryWaitsMs);
}

int CMainFrame::SetMessageTexts() {
  return texts_.Fix() ? 1 : 0;
}

bool CMainFrame::BuildMenu(const tq::DriverModules& modules) {
  if (!LoadPopupMenu(modules)) {
    return false;
  }
  // Whether every entry was appended or not, the menu shows what was.
  AddExMenu(GetSubMenu(m_hMenu.Get(), 0), modules);
  return true;
}

bool CMainFrame::LoadPopupMenu(const tq::DriverModules& modules) {
  m_hMenu.Reset(LoadMenuW(modules.Resources(), MAKEINTRESOURCEW(IDR_TRAYMENU)));
  const HMENU popup = m_hMenu ? GetSubMenu(m_hMenu.Get(), 0) : nullptr;
  if (popup == nullptr) {
    return false;
  }
  // The first item opens the status window and reads the printer's name, in bold as the default.
  std::u16string name(Key().name);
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
  return true;
}

int CMainFrame::DuplicationChk() {
  LogWrite(u"CMainFrame::DuplicationChk : start");
  m_hMapFile.Reset();
  HWND found = nullptr;
  LogWrite(u"enter : MultiExecuteCheck");
  LogWrite(u"enter : MultiExecuteCheck");
  // The table's name is asked before the lock: nothing under it asks the spooler.
  tq::Text260 mapName;
  GetMapFileName(profile_.setupData, Key().name, mapName);
  // Held from the check until this window is in the table, so that our own instances started
  // together for one printer take turns.
  tq::InstanceTableLock lock;
  const int result = MultiExecuteCheck(mapName.View(), m_szPrinterName.View(), m_szPortName.View(),
                                       m_hMapFile, found, &lock);
  LogWrite(u"exit : MultiExecuteCheck");
  LogWriteInt(u"result", result);

  if (result == tq::kMapNotServed) {
    LogWrite(u"enter : SethWindow");
    const int entered = SethWindow(m_hMapFile.Get(), mapName.View(), m_szPrinterName.View(),
                                   m_szPortName.View(), m_hWnd.Get(), tq::kTableAppSel);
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
  } else if (result != tq::kMapBeingClaimed) {
    // Another start of ours that is taking the printer shows the icon; a table that cannot be
    // used is shown.
    MessageBoxW(nullptr, tq::AsWide(texts_.m_szMsgNoMemory.CStr()),
                tq::AsWide(texts_.m_szCaption.CStr()), MB_OK);
  }
  m_hMapFile.Reset();
  LogWrite(u"CMainFrame::DuplicationChk : end2");
  return 0;
}

int CMainFrame::LoadRegSet() {
  LogWrite(u"CMainFrame::LoadRegSet");
  const tq::PrinterKey printer = Key();
  tq::Text260 keyPath;
  if (FindTargetKey(printer.name, printer.network, keyPath) != kTargetFound) {
    // Whatever the printer module made of the new target, a key path found means it is there.
    AddTarget(profile_, m_szPrinterName.View(), m_szPortName.View(), m_szModelID.View(),
              printer.network, keyPath);
  }
  if (!keyPath.Empty() && !m_szTargetKey.Assign(keyPath.View())) {
    return 0;
  }

  // An empty key path opens the user's root key, which holds neither value: the icon counts as
  // switched off.
  tq::UniqueKey key;
  if (OpenTargetKey(m_szTargetKey, KEY_READ, key)) {
    ReadIconSelection(key.Get(), m_nIconSel);
    std::uint32_t enable = 0;
    tq::ReadRegNumber(key.Get(), kIconEnableValue, enable);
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
  // An empty path, when none is found, makes the resource module's load fail.
  GetResDllPath(profile_, m_szDriverName.View(), m_szModelID.View(), m_szPrinterName.View(),
                m_szResDllPath);
  return 1;
}

int CMainFrame::LoadResDll(std::u16string_view path, tq::DriverModules& modules) {
  LogWrite(u"CMainFrame::LoadResDll");
  if (!LoadDriverModules(path, modules)) {
    MessageBoxW(m_hWnd.Get(), tq::AsWide(texts_.m_szMsgNoFile.CStr()),
                tq::AsWide(texts_.m_szCaption.CStr()), MB_OK);
    return 0;
  }
  return 1;
}

bool CMainFrame::LoadDriverModules(std::u16string_view path, tq::DriverModules& modules) const {
  if (!modules.LoadResources(path)) {
    return false;
  }
  // Without a bitmap module of its own the resource module supplies the pictures.
  tq::Text260 bmpPath;
  if (GetBmpDllPath(profile_, m_szDriverName.View(), m_szModelID.View(), m_szPrinterName.View(),
                    bmpPath) != 0) {
    modules.LoadBitmaps(bmpPath.View());
  }
  return true;
}

int CMainFrame::SetTrayIcon(int iconIndex, const tq::DriverModules* modules) {
  LogWrite(u"CMainFrame::SetTrayIcon");
  // A name too long for the tooltip is cut, never a reason to show no icon.
  trayIcon_.SetTip(Key().name);
  const int slot = tq::TrayIconSlot(iconIndex);
  if (modules == nullptr) {
    trayIcon_.ChangePicture(slot);
    return 1;
  }
  // The notification area shows small icons, at the system's DPI.
  if (trayIcon_.Add(m_hWnd.Get(), WM_TRAYNOTIFY, modules->Pictures(), slot,
                    GetSystemMetrics(SM_CXSMICON))) {
    return 1;
  }
  LogWrite(u"CMainFrame::SetTrayIcon : the notification area did not take the icon");
  OfferIconAgain(0);
  return 0;
}

void CMainFrame::OfferIconAgain(std::size_t attempt) {
  StopTimer(iconAddTimer_);
  if (attempt >= std::size(tq::kIconAddRetryWaitsMs)) {
    LogWrite(u"CMainFrame::SetTrayIcon : waits for the notification area");
    return;
  }
  iconAddAttempt_ = attempt;
  iconAddTimer_ =
      SetTimer(m_hWnd.Get(), TIMER_ICON_ADD, tq::kIconAddRetryWaitsMs[attempt], &OnIconAddTimer);
}

void CALLBACK CMainFrame::OnIconAddTimer(HWND window, UINT, UINT_PTR, DWORD) {
  CMainFrame* frame = FromWindow(window);
  if (frame == nullptr) {
    return;
  }
  frame->StopTimer(frame->iconAddTimer_);
  if (!frame->trayIcon_.Added()) {
    return;
  }
  LogWriteInt(u"CMainFrame::SetTrayIcon : offered again, attempt",
              static_cast<std::int64_t>(frame->iconAddAttempt_ + 1));
  if (!frame->trayIcon_.AddAgain()) {
    frame->OfferIconAgain(frame->iconAddAttempt_ + 1);
  }
}

int CMainFrame::OnTrayRefresh(WPARAM, LPARAM) {
  LogWrite(u"CMainFrame::OnTrayRefresh");
  tq::UniqueKey key;
  if (!OpenTargetKey(m_szTargetKey, KEY_READ, key)) {
    return 0;
  }
  const bool read = ReadIconSelection(key.Get(), m_nIconSel);
  key.Reset();
  if (read) {
    SetTrayIcon(m_nIconSel, nullptr);
  }
  UpdateWindow(m_hWnd.Get());
  return 1;
}

int CMainFrame::DisableIconReg() {
  LogWrite(u"CMainFrame::DisableIconReg");
  const tq::PrinterKey printer = Key();
  tq::Text260 keyPath;
  FindTargetKey(printer.name, printer.network, keyPath);
  tq::UniqueKey key;
  if (keyPath.Empty() || !OpenTargetKey(keyPath, KEY_ALL_ACCESS, key)) {
    return 0;
  }
  const DWORD off = 0;
  return RegSetValueExW(key.Get(), tq::AsWide(kIconEnableValue), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&off), sizeof off) == ERROR_SUCCESS
             ? 1
             : 0;
}
