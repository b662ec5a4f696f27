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
#include "watch/presence_watch_win.h"
#include "menu/tray_menu_win.h"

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

// Whether the profile's section holds KEY at all: a number read as 0 may be one that is missing.
bool ProfileHasKey(const tq::Text260& section, const char16_t* key, const tq::Text260& profile) {
  wchar_t value[16] = {};
  return GetPrivateProfileStringW(tq::AsWide(section.CStr()), tq::AsWide(key), L"", value,
                                  static_cast<DWORD>(std::size(value)),
                                  tq::AsWide(profile.CStr())) > 0;
}

tq::UniqueKey OpenTargetKey(const tq::Text260& keyPath, REGSAM access) {
  return tq::OpenKey(HKEY_CURRENT_USER, keyPath.View(), access);
}

}  // namespace

int CMainFrame::StartUp() {
  LogWrite(u"CMainFrame::StartUp");
  const tq::StartEnd end = StartUpSteps();
  if (end != tq::StartEnd::kRunning) {
    LogWriteStr(u"CMainFrame::StartUp : ends", tq::StartEndText(end));
  }
  return tq::StartUpResultOf(end);
}

tq::StartEnd CMainFrame::StartUpSteps() {
  if (!SetMessageTexts()) {
    return tq::StartEnd::kTextsDoNotFit;
  }
  // Without a window there is nothing for the table, the icon or the timers to report to.
  if (!m_hWnd) {
    LogWrite(u"CMainFrame::StartUp : no window");
    return tq::StartEnd::kNoWindow;
  }
  if (const tq::StartEnd table = DuplicationChk(); table != tq::StartEnd::kRunning) {
    return table;
  }
  if (m_fRemove != 0) {
    ReleaseMapPrinter(m_hMapFile.Get(), m_szPrinterName.View(), m_szPortName.View(), m_hWnd.Get());
    m_hMapFile.Reset();
    return tq::StartEnd::kRemoveRequested;
  }
  switch (AskPrinterStanding()) {
    case tq::PrinterStanding::kMasked:
      LogWrite(u"Kvx is invalid.");
      return tq::StartEnd::kPrinterMasked;
    case tq::PrinterStanding::kGone:
      LogWrite(u"Kvx is invalid.");
      return tq::StartEnd::kPrinterGone;
    case tq::PrinterStanding::kUnknown:
      return tq::StartEnd::kSpoolerNoAnswer;
    case tq::PrinterStanding::kWatched:
      break;
  }
  if (const tq::StartEnd profile = FindDriverProfile(); profile != tq::StartEnd::kRunning) {
    return profile;
  }
  if (const tq::StartEnd settings = LoadRegSet(); settings != tq::StartEnd::kRunning) {
    return settings;
  }
  // Held while the icon, the menu and the entries take what they need of them.
  tq::DriverModules modules;
  if (LoadResDll(m_szResDllPath.View(), modules) == 0) {
    return tq::StartEnd::kNoResourceModule;
  }
  // A notification area that refuses the icon now gets it offered again: the instance runs.
  SetTrayIcon(m_nIconSel, &modules);
  if (!BuildMenu(modules)) {
    return tq::StartEnd::kNoMenu;
  }
  modules.Release();

  m_nPrnTimerElapse = ProfileNumber(m_szModelID, kEndTimeValue, m_szDatPath);
  if (m_nPrnTimerElapse != 0) {
    m_nPrnTimer = SetTimer(m_hWnd.Get(), TIMER_PRINTER_CHECK, m_nPrnTimerElapse, nullptr);
  }
  m_nMaskTimer = SetTimer(m_hWnd.Get(), TIMER_MASK_CHECK, tq::kMaskCheckInterval, nullptr);
  return tq::StartEnd::kRunning;
}

tq::PrinterStanding CMainFrame::AskPrinterStanding() {
  // A spooler that is slow at logon, or restarting, is asked again a few times.
  tq::PrinterStanding standing = tq::PrinterStanding::kUnknown;
  tq::AskUntilAnswered(
      [&] {
        standing = PrinterStandingOf(m_szPrinterName.View(), m_szPortName.View());
        return standing == tq::PrinterStanding::kUnknown ? tq::Answer::kNoAnswer
                                                         : tq::Answer::kAnswered;
      },
      pause_);
  return standing;
}

tq::StartEnd CMainFrame::FindDriverProfile() {
  const tq::Lookup found = tq::LookUpAnswered(profile_.answers, pause_, [&] {
    return GetDatPath(profile_, m_szDriverName.View(), m_szModelID.View(), m_szPrinterName.View(),
                      m_szDatPath) != 0 &&
           !m_szDatPath.Empty();
  });
  LogWriteStr(u"m_szDatPath", m_szDatPath.CStr());
  switch (found) {
    case tq::Lookup::kFound:
      return tq::StartEnd::kRunning;
    case tq::Lookup::kNoAnswer:
      return tq::StartEnd::kSpoolerNoAnswer;
    case tq::Lookup::kNotFound:
      break;
  }
  return tq::StartEnd::kNoProfile;
}

bool CMainFrame::SetMessageTexts() {
  return texts_.Fix();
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
  m_hMenu = tq::LoadTrayMenu(modules.Resources(), Key().name);
  return static_cast<bool>(m_hMenu);
}

tq::StartEnd CMainFrame::DuplicationChk() {
  LogWrite(u"CMainFrame::DuplicationChk : start");
  m_hMapFile.Reset();
  HWND found = nullptr;
  LogWrite(u"enter : MultiExecuteCheck");
  LogWrite(u"enter : MultiExecuteCheck");
  // The table's name is the driver's: asked before the lock, and again while the spooler gives no
  // answer, rather than taking the default table for a driver that names another.
  const std::u16string_view printerKey = Key().name;
  tq::Text260 mapName;
  if (tq::AskUntilAnswered([&] { return AskMapFileName(profile_, printerKey, mapName); }, pause_) ==
      tq::Answer::kNoAnswer) {
    LogWrite(u"exit : MultiExecuteCheck");
    return tq::StartEnd::kSpoolerNoAnswer;
  }
  // Held from the check until this window is in the table, so that our own instances started
  // together for one printer take turns; nothing under it asks the spooler.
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
    return tq::StartEnd::kRunning;
  }
  lock.Release();
  tq::StartEnd end = tq::StartEnd::kServedElsewhere;
  if (result == tq::kMapServed) {
    // The running instance refreshes its picture, or closes when this start asks for removal.
    if (m_fRemove != 0) {
      PostMessageW(found, WM_CLOSE, 0, 0);
    } else {
      PostMessageW(found, WM_TRAYREFRESH, 0, m_nIconSel);
    }
  } else if (result == tq::kMapBeingClaimed) {
    // Another start of ours is taking the printer: it shows the icon.
    end = tq::StartEnd::kBeingClaimed;
  } else {
    MessageBoxW(nullptr, tq::AsWide(texts_.m_szMsgNoMemory.CStr()),
                tq::AsWide(texts_.m_szCaption.CStr()), MB_OK);
    end = tq::StartEnd::kTableUnusable;
  }
  m_hMapFile.Reset();
  LogWrite(u"CMainFrame::DuplicationChk : end2");
  return end;
}

tq::StartEnd CMainFrame::LoadRegSet() {
  LogWrite(u"CMainFrame::LoadRegSet");
  const tq::PrinterKey printer = Key();
  tq::Text260 keyPath;
  if (FindTargetKey(printer.name, printer.network, keyPath) != kTargetFound) {
    // Whatever the printer module made of the new target, a key path found means it is there.
    AddTarget(profile_, m_szPrinterName.View(), m_szPortName.View(), m_szModelID.View(),
              printer.network, keyPath);
  }
  // Without a target there are no settings to read: the user's root key is not one.
  if (keyPath.Empty() || !m_szTargetKey.Assign(keyPath.View())) {
    return tq::StartEnd::kNoTarget;
  }
  if (const tq::UniqueKey key = OpenTargetKey(m_szTargetKey, KEY_READ)) {
    const tq::StartEnd settings = ReadTargetSettings(key.Get());
    if (settings != tq::StartEnd::kRunning) {
      return settings;
    }
  } else if (!m_szDatPath.Empty()) {
    m_nIconSel =
        static_cast<std::int32_t>(ProfileNumber(m_szModelID, kIconSelectedValue, m_szDatPath));
    if (!ProfileHasKey(m_szModelID, kIconEnableValue, m_szDatPath)) {
      return tq::StartEnd::kIconSettingMissing;
    }
    if (ProfileNumber(m_szModelID, kIconEnableValue, m_szDatPath) == 0) {
      return tq::StartEnd::kIconSwitchedOff;
    }
  }
  // An empty path, when the driver names none, makes the resource module's load fail (and says
  // so); a spooler that gives no answer ends the start-up quietly instead.
  const tq::Lookup resources = tq::LookUpAnswered(profile_.answers, pause_, [&] {
    return GetResDllPath(profile_, m_szDriverName.View(), m_szModelID.View(),
                         m_szPrinterName.View(), m_szResDllPath) != 0;
  });
  return resources == tq::Lookup::kNoAnswer ? tq::StartEnd::kSpoolerNoAnswer
                                            : tq::StartEnd::kRunning;
}

tq::StartEnd CMainFrame::ReadTargetSettings(HKEY key) {
  ReadIconSelection(key, m_nIconSel);
  std::uint32_t enable = 0;
  if (!tq::ReadRegNumber(key, kIconEnableValue, enable)) {
    // A target made while the printer module was away (a driver upgrade, a failing lookup) has no
    // defaults yet: the module is asked again, as long as the spooler gives no answer for it.
    LogWrite(u"CMainFrame::LoadRegSet : no TrayIconEnable, the printer module fills in the target");
    tq::AskUntilAnswered(
        [&] {
          tq::Answer answer = tq::Answer::kAnswered;
          SetTargetDefaults(profile_, m_szPrinterName.View(), m_szPortName.View(),
                            m_szModelID.View(), &answer);
          return answer;
        },
        pause_);
    ReadIconSelection(key, m_nIconSel);
    if (!tq::ReadRegNumber(key, kIconEnableValue, enable)) {
      return tq::StartEnd::kIconSettingMissing;
    }
  }
  return enable == 0 ? tq::StartEnd::kIconSwitchedOff : tq::StartEnd::kRunning;
}

int CMainFrame::LoadResDll(std::u16string_view path, tq::DriverModules& modules) {
  LogWrite(u"CMainFrame::LoadResDll");
  if (!tq::LoadDriverModules(profile_, m_szDriverName.View(), m_szModelID.View(),
                             m_szPrinterName.View(), path, modules)) {
    MessageBoxW(m_hWnd.Get(), tq::AsWide(texts_.m_szMsgNoFile.CStr()),
                tq::AsWide(texts_.m_szCaption.CStr()), MB_OK);
    return 0;
  }
  return 1;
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
  // The notification area shows small icons, at the system's DPI; a change of the DPI loads them
  // again from the same module.
  picturesPath_.Assign(modules->PicturesPath());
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
  tq::UniqueKey key = OpenTargetKey(m_szTargetKey, KEY_READ);
  if (!key) {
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
  const tq::UniqueKey key =
      keyPath.Empty() ? tq::UniqueKey() : OpenTargetKey(keyPath, KEY_ALL_ACCESS);
  return key && tq::WriteRegNumber(key.Get(), kIconEnableValue, 0) ? 1 : 0;
}
