// The main frame: the one object per process that holds everything the instance knows about its
// printer (identity, hidden window, tray icon, popup menu and the driver's entries in it, the watch
// timers, its handle of the single-instance table, the utility calls), the window procedure that
// routes every message to it, and the identifiers it shares with the shell, the menu, other
// instances, the tests and the tools.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bounded_call_win.h"
#include "base/fixed_text.h"
#include "base/menu_ids.h"
#include "base/printer_key.h"
#include "base/registry_paths.h"
#include "base/start_retry_win.h"
#include "base/system_info.h"
#include "base/unique_handle_win.h"
#include "driver/profile_sources.h"
#include "frame/driver_modules_win.h"
#include "frame/message_texts.h"
#include "frame/start_up_end.h"
#include "frame/tray_icon_win.h"
#include "frame/tray_rules.h"
#include "menu/menu_plan.h"
#include "watch/presence_rules.h"
#include "menu/uty_call_win.h"
#include "setupdata/driver_info_source.h"
#include "setupdata/setup_data_question.h"

class CAddOn;

// Messages of the frame window.
inline constexpr UINT WM_TRAYNOTIFY = WM_USER + 100;  // 1124: the icon's callback, lParam the mouse
inline constexpr UINT WM_TRAYREFRESH = WM_USER + 200;  // 1224: re-read the icon selection

// Menu commands.
inline constexpr UINT IDM_PRINTER_STATUS = tq::kCommandPrinterStatus;     // 900
inline constexpr UINT IDM_MONITOR_PREF = tq::kCommandMonitorPreferences;  // 901
inline constexpr UINT IDM_EXMENU_FIRST = tq::kExMenuFirstId;              // 920
inline constexpr UINT IDM_EXMENU_LAST = tq::kCommandLastExtraEntry;       // 999
inline constexpr int EXMENU_COUNT = tq::kExMenuCount;  // slots for the driver's entries 920 to 998

// Watch timers.
inline constexpr UINT_PTR TIMER_PRINTER_CHECK = 2;
inline constexpr UINT_PTR TIMER_MASK_CHECK = 4;
// The icon offered again to a notification area that refused it.
inline constexpr UINT_PTR TIMER_ICON_ADD = 6;

// Resources of the driver's modules.
inline constexpr UINT IDR_TRAYMENU = tq::kTrayMenuId;
inline constexpr UINT IDI_TRAY0 = tq::kTrayIconFirstId;  // 700, 701, 702 for the selections 0 to 2

// One slot for a driver's menu entry: the command identifier (0 while free), its picture and text.
struct ExMenuItem {
  ExMenuItem() = default;
  ExMenuItem(const ExMenuItem&) = delete;
  ExMenuItem& operator=(const ExMenuItem&) = delete;
  virtual ~ExMenuItem() = default;

  UINT nID = 0;
  tq::UniqueBitmap hBitmap;
  tq::Text260 szText;
};

namespace tq {

// The mask check runs every 3 s.
inline constexpr UINT kMaskCheckInterval = 3000;

// The longest a presence or mask check holds the window's thread: a spooler that has not answered
// by then (a print server that hangs answers only at the end of its RPC time-out) has given no
// answer, which changes nothing.
inline constexpr DWORD kSpoolerAnswerMs = 2000;

// The frame window of every instance: other instances look for it by class and title.
inline constexpr wchar_t kFrameClassName[] = L"TrayIconWClass";
inline constexpr wchar_t kFrameTitle[] = L"KVX3 TrayIcon";
inline constexpr DWORD kFrameStyle = WS_MINIMIZE | WS_OVERLAPPEDWINDOW;

// This program's slot in the single-instance table.
inline constexpr int kTableAppSel = 3;

// The driver's entries 920 to 998, slot i for identifier 920 + i (ExMenuSlotOf).
using ExMenuSlots = std::array<ExMenuItem, EXMENU_COUNT>;

// What the frame needs of the running system, wired once by the process entry.
struct FrameServices {
  // The driver's setup-data question and files.
  const ProfileSources& profile;
  // The driver's add-on while its module is loaded, else null.
  const CAddOn* addOn;
  // The system and the spooler behind the setup-data question: with both, a menu build reads the
  // setup data once for all its questions; without them it asks each question afresh.
  const SystemInfo* system = nullptr;
  const DriverInfoSource* spooler = nullptr;
  // The pause between two questions to a spooler that gave no answer at the start-up; null: the
  // thread sleeps.
  RetryPause* pause = nullptr;
};

}  // namespace tq

// The window procedure of the frame's class: one line per message calling a named handler of the
// window's frame, then always the default procedure. The frame's own two messages answer what
// their handler answered, a character typed in the menu the item it chooses when it chooses one;
// every other message what the default procedure answered.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class CMainFrame {
 public:
  explicit CMainFrame(const tq::FrameServices& services);
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;
  // Frees the slots' pictures; a window that still exists is destroyed without reaching the
  // frame's handlers.
  virtual ~CMainFrame();

  // Releases what exists of the timers, the table entry, the tray icon and the menu, then runs the
  // presence check once more. Always 0.
  virtual int DestroyWindow();

  // The message loop has ended, by the quit of WM_DESTROY or otherwise (a failed get, a stray quit
  // message): a window whose release has not run goes now as a close takes it, so that its table
  // entry and icon are released and a running utility call is waited for. False while that call
  // still runs: the frame must not be freed then.
  bool EndRun();

  // Registers the window class and creates the hidden window, which is the frame's from its first
  // message (WM_NCCREATE) to its last (WM_NCDESTROY); 1 when it exists.
  int Create(const wchar_t* className, const wchar_t* title, DWORD style, HINSTANCE instance);

  // The printer as the command line names it; false, with the identity as it was, when a name
  // does not fit.
  bool SetPrinter(std::u16string_view printerName, std::u16string_view portName,
                  std::u16string_view modelId, std::u16string_view driverName);
  // How the instance was started: to remove a running one, or to install the icon.
  void SetStartSwitches(bool remove, bool iconInstall);

  // Start-up (frame_startup_win.cpp): tq::kStartUpRunning, kStartUpEndQuietly or
  // kStartUpEndForGood.
  int StartUp();
  // The message boxes' texts, which the start-up fixes first; false when one does not fit.
  bool SetMessageTexts();
  // Loads the resource module of PATH and the bitmap module into MODULES; 0, after a message box,
  // when the resource module does not load.
  int LoadResDll(std::u16string_view path, tq::DriverModules& modules);
  // Switches the icon off in the printer's monitoring target; 1 when it was written.
  int DisableIconReg();

  // Menu building (frame_menu_win.cpp). Appends the driver's entries as their plan has them, with
  // their texts and pictures from MODULES, to the popup menu; 1 when all were processed, 0 when it
  // stopped early (the items appended so far stay).
  int AddExMenu(HMENU popup, const tq::DriverModules& modules);
  // The plan AddExMenu applies: the driver's entries from the printer's setup data (one read when
  // the system and the spooler are known), the registry and the texts of MODULES.
  tq::MenuPlan PlanExMenu(const tq::DriverModules& modules) const;
  void OnDrawItem(UINT controlId, DRAWITEMSTRUCT* item);
  void OnMeasureItem(UINT controlId, MEASUREITEMSTRUCT* item);
  // A character typed in the open menu that no item's marked mnemonic took: the item it chooses
  // (the answer of WM_MENUCHAR), or 0 when none.
  LRESULT OnMenuChar(WPARAM wParam, LPARAM lParam);

  // Launching (frame_commands_win.cpp): starts the launcher LAUNCHER_PATH with a command file
  // naming the printer; 1 when it started.
  int StartKVXExe(std::u16string_view launcherPath, bool preferences);

  // Presence watch (frame_watch_win.cpp): 1 while the printer exists; 0 after its clean-up.
  int ChkDelPrn();

  // A mouse message on the icon: 1 when the instance closes because the printer is gone, else 0.
  int OnTrayNotify(WPARAM wParam, LPARAM lParam);

  // The frame of a window made by Create, or null.
  static CMainFrame* FromWindow(HWND window);

  // What the frame holds, for the application object and the tests.
  HWND Window() const { return m_hWnd.Get(); }
  HMENU Menu() const { return m_hMenu.Get(); }
  HANDLE MapFile() const { return m_hMapFile.Get(); }
  const tq::TrayIconRecord& TrayIcon() const { return trayIcon_; }
  std::int32_t IconSel() const { return m_nIconSel; }
  const tq::ExMenuSlots& ExMenu() const { return m_pExMenu; }
  const tq::MessageTexts& Texts() const { return texts_; }
  std::u16string_view PortName() const { return m_szPortName.View(); }
  std::u16string_view TargetKey() const { return m_szTargetKey.View(); }
  UINT_PTR PrnTimer() const { return m_nPrnTimer; }
  std::uint32_t PrnTimerElapse() const { return m_nPrnTimerElapse; }
  UINT_PTR MaskTimer() const { return m_nMaskTimer; }
  UINT_PTR IconAddTimer() const { return iconAddTimer_; }

 private:
  friend LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The printer's key in the table, its target and its Run value.
  tq::PrinterKey Key() const {
    return tq::PrinterKeyOf(m_szPrinterName.View(), m_szPortName.View());
  }

  // Start-up steps, each kRunning when the start-up goes on, else why it ends
  // (frame/start_up_end.h).
  tq::StartEnd StartUpSteps();
  tq::StartEnd DuplicationChk();
  // Whether the printer may be watched, asked again while the spooler gives no answer.
  tq::PrinterStanding AskPrinterStanding();
  // The driver profile into m_szDatPath, looked for again while the spooler gives no answer.
  tq::StartEnd FindDriverProfile();
  tq::StartEnd LoadRegSet();
  // The icon settings of the open target key KEY; a target that lacks "TrayIconEnable" has the
  // printer module fill in its defaults first.
  tq::StartEnd ReadTargetSettings(HKEY key);
  // Adds the icon with the pictures of MODULES, or, without them, changes its picture. 1 when the
  // shell holds the icon; a refused one is offered again (OfferIconAgain).
  int SetTrayIcon(int iconIndex, const tq::DriverModules* modules);
  // Offers the wanted icon to the shell again after the wait of ATTEMPT (tq::kIconAddRetryWaitsMs);
  // none after the last.
  void OfferIconAgain(std::size_t attempt);
  static void CALLBACK OnIconAddTimer(HWND window, UINT message, UINT_PTR timerId, DWORD time);
  // The start-up's menu: loads the resource module's menu, makes its first item the printer's and
  // appends the driver's entries (AddExMenu); false when the module has no menu.
  bool BuildMenu(const tq::DriverModules& modules);
  // Loads the menu from MODULES and makes its first item the printer's; false when it has none.
  bool LoadPopupMenu(const tq::DriverModules& modules);

  // What the drawing of an item asks: the open popup's copy, or the question afresh.
  const tq::SetupDataQuestion& DrawingSetupData() const;

  // Menu building. Each asks SETUP_DATA: the menu build's one read, or the question afresh.
  std::u16string EntryParameter(const tq::SetupDataQuestion& setupData, UINT id) const;
  int GetDriverUpdateExeName(const tq::SetupDataQuestion& setupData, tq::Text260& name,
                             tq::Text260* folder) const;
  bool IsDriverUpdateMenu(const tq::SetupDataQuestion& setupData, UINT id,
                          std::u16string_view updateName) const;
  bool IsDriverUpdateItem(UINT id) const;
  // Draws one of the driver's entries as the menu does; true when the shield went over its
  // picture. False, drawing nothing, for another item.
  bool DrawExMenuEntry(const DRAWITEMSTRUCT& item);

  // Commands.
  void OnCommand(WPARAM wParam);
  void OnStatusWindow();
  void OnPreferences();
  void OnUniAux(UINT commandId);
  void OpenLauncher(bool preferences);
  // Starts PROGRAM, which must be an absolute path, with the command line CMD_LINE (which names the
  // program first); nonzero when the process was created.
  int StartExe(std::u16string_view program, std::u16string_view cmdLine);
  // Writes TEXT as a new command file and starts PROGRAM with it; the file is deleted again when
  // the program does not start. True when it started.
  bool StartWithCmdFile(std::u16string_view program, std::u16string_view text);
  // Takes the port the programs get from what the spooler reports for the printer
  // (tq::PortForPrograms); false when it does not fit.
  bool RefreshPortName();
  void RunDriverUpdate(std::u16string_view param, const tq::Text260& folder);
  void StartProgramEntry(std::u16string_view param);
  void ShowPopupMenu();
  // The DPI the entries are measured and drawn for: that of the monitor the open popup opened on,
  // the system's while none is open.
  std::uint32_t MenuDpi() const;

  // The watch.
  void OnTimer(UINT_PTR timerId);
  void StopTimer(UINT_PTR& timer);

  // The window's life.
  int OnTrayRefresh(WPARAM wParam, LPARAM lParam);
  void OnClose();
  void OnDestroy();
  // The message the shell broadcasts when its notification area is made anew (none when it could
  // not be registered): the icon goes back in with its picture and tip.
  bool IsTaskbarCreated(UINT message) const {
    return taskbarCreated_ != 0 && message == taskbarCreated_;
  }
  void OnTaskbarCreated();
  // The display's DPI changed (WM_DPICHANGED gives it; after WM_SETTINGCHANGE, WM_DISPLAYCHANGE and
  // the notification area made anew it is the primary monitor's, where the taskbar is): the icons
  // are loaded again at that DPI's small-icon size, from the driver's picture module loaded just
  // for it.
  void FollowDisplayDpi(std::uint32_t dpi);
  // WM_NCCREATE and WM_NCDESTROY: the window becomes the frame's, and is no longer.
  void OnWindowMade(HWND window);
  void OnWindowGone();
  // Tells on the window which printer it serves (frame/served_printer_win.h).
  void MarkWindow();

  const tq::ProfileSources& profile_;
  const CAddOn* addOn_;
  const tq::SystemInfo* system_;
  const tq::DriverInfoSource* spooler_;
  tq::SleepingPause sleepingPause_;
  tq::RetryPause& pause_;
  UINT taskbarCreated_ = 0;

  // The printer and how the instance was started.
  tq::Text260 m_szPrinterName;
  tq::Text260 m_szPortName;
  tq::Text260 m_szDriverName;
  tq::Text260 m_szModelID;
  // The driver, menu and ink-order key paths of m_szDriverName, composed when it is set.
  tq::DriverKeyPaths keys_;
  int m_fRemove = 0;
  int m_fIconInstall = 0;

  // What the start-up found.
  tq::MessageTexts texts_;
  tq::Text260 m_szDatPath;
  tq::Text260 m_szTargetKey;
  tq::Text260 m_szResDllPath;
  // The module the icons were taken from (the bitmap module, else the resource module).
  tq::Text260 picturesPath_;
  std::int32_t m_nIconSel = 0;

  // What the running instance holds.
  // Destroyed with the frame unless the window is gone already.
  tq::UniqueWindow m_hWnd;
  tq::UniqueKernelHandle m_hMapFile;
  tq::TrayIconRecord trayIcon_;
  tq::UniqueMenu m_hMenu;
  // While a popup is open, the copy of the setup data its measuring and drawing ask (a local of
  // ShowPopupMenu); else null.
  const tq::SetupDataQuestion* popupSetupData_ = nullptr;
  tq::ExMenuSlots m_pExMenu;
  std::uint32_t menuDpi_ = 0;
  CUtyCall m_UtyCall;
  // The presence and mask checks' questions to the spooler, one at a time.
  tq::BoundedCall spoolerCall_;
  UINT_PTR m_nPrnTimer = 0;
  std::uint32_t m_nPrnTimerElapse = 0;
  UINT_PTR m_nMaskTimer = 0;
  // Set once DestroyWindow has run.
  bool released_ = false;
  // While the notification area has not taken the icon: the timer that offers it again, and the
  // attempt it makes.
  UINT_PTR iconAddTimer_ = 0;
  std::size_t iconAddAttempt_ = 0;
};
