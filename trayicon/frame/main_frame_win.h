// The main frame: the one object per process that holds everything the instance knows about its
// printer (identity, hidden window, tray icon and pictures, popup menu, the driver's modules while
// it starts, the watch timers, its handle of the single-instance table), the window procedure that
// routes every message to it, and the identifiers it shares with the shell and the menu.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/fixed_text.h"
#include "base/unique_handle_win.h"
#include "base/system_info.h"
#include "driver/profile_sources.h"
#include "frame/tray_rules.h"
#include "setupdata/driver_info_source.h"
#include "setupdata/setup_data_question.h"
#include "menu/uty_call_win.h"

class CAddOn;

// Messages of the frame window.
inline constexpr UINT WM_TRAYNOTIFY = WM_USER + 100;  // 1124: the icon's callback, lParam the mouse
inline constexpr UINT WM_TRAYREFRESH = WM_USER + 200;  // 1224: re-read the icon selection

// Menu commands.
inline constexpr UINT IDM_PRINTER_STATUS = tq::kCommandPrinterStatus;     // 900
inline constexpr UINT IDM_MONITOR_PREF = tq::kCommandMonitorPreferences;  // 901
inline constexpr UINT IDM_EXMENU_FIRST = tq::kCommandFirstExtraEntry;     // 920
inline constexpr UINT IDM_EXMENU_LAST = tq::kCommandLastExtraEntry;       // 999
inline constexpr int EXMENU_COUNT = 79;  // slots for the driver's entries 920 to 998

// Watch timers.
inline constexpr UINT_PTR TIMER_PRINTER_CHECK = 2;
inline constexpr UINT_PTR TIMER_MASK_CHECK = 4;
inline constexpr UINT MASK_CHECK_INTERVAL = 3000;

// Resources of the driver's modules.
inline constexpr UINT IDR_TRAYMENU = 801;
inline constexpr UINT IDI_TRAY0 = 700;  // icons 700, 701 and 702 for the selections 0, 1 and 2
inline constexpr int kTrayIconCount = 3;
inline constexpr int kTrayIconSize = 16;

// The frame window of every instance: other instances look for it by class and title.
inline constexpr wchar_t kFrameClassName[] = L"TrayIconWClass";
inline constexpr wchar_t kFrameTitle[] = L"KVX3 TrayIcon";
inline constexpr DWORD kFrameStyle = WS_MINIMIZE | WS_OVERLAPPEDWINDOW;

// The icon record as the shell receives it: the layout up to the item's GUID, without the balloon
// icon.
inline constexpr DWORD kTrayRecordSize = 968;
// The tooltip: 127 characters and the terminator.
inline constexpr std::size_t kTrayTipCapacity = 128;
// This program's slot in the single-instance table.
inline constexpr int kTableAppSel = 3;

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

// What the frame needs of the running system, wired once by the process entry.
struct FrameServices {
  // The driver's setup-data question and files.
  const tq::ProfileSources& profile;
  // The driver's add-on while its module is loaded, else null.
  const CAddOn* addOn;
  // The system and the spooler behind the setup-data question: with both, a menu build reads the
  // setup data once for all its questions; without them it asks each question afresh.
  const tq::SystemInfo* system = nullptr;
  const tq::DriverInfoSource* spooler = nullptr;
};

// The frame's window, destroyed with the frame unless the window is gone already.
struct FrameWindowTraits {
  static HWND Invalid() { return nullptr; }
  static bool IsValid(HWND window) { return window != nullptr; }
  static bool Close(HWND window) { return ::DestroyWindow(window) != FALSE; }
};
using UniqueFrameWindow = tq::UniqueHandle<HWND, FrameWindowTraits>;

// The window procedure of the frame's class: one line per message calling a named handler of the
// window's frame, then always the default procedure.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class CMainFrame {
 public:
  explicit CMainFrame(const FrameServices& services);
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;
  // Frees the slots' pictures and the slot table; a window that still exists is destroyed without
  // reaching the frame's handlers.
  virtual ~CMainFrame();

  // Releases what exists of the timers, the table entry, the tray icon and the menu, then runs the
  // presence check once more. Always 0.
  virtual int DestroyWindow();

  // Registers the window class and creates the hidden window; 1 when it exists.
  int Create(const wchar_t* className, const wchar_t* title, DWORD style, HINSTANCE instance);

  // Start-up (frame_startup_win.cpp): 1 running, 0 end quietly, -1 end and remove the autostart.
  int StartUp();
  int DuplicationChk();
  int LoadRegSet();
  int LoadResDll(std::u16string_view path);
  int SetTrayIcon(int iconIndex, bool add);
  int DisableIconReg();
  // Menu building (frame_menu_win.cpp). Appends the driver's entries to the popup menu; 1 when
  // all were processed, 0 when it stopped early (the items appended so far stay).
  int AddExMenu(HMENU popup);
  // The companion program's file name in upper case (possibly empty); 0 when there is none.
  int GetDepExeName(tq::Text260& name);
  // Whether entry ID is the ink-order entry: its parameter names the companion program and "MENU".
  bool IsInkOrderMenu(UINT id, std::u16string_view companionName);
  // Whether the ink-order URL key exists, opened directly or through the driver's add-on.
  bool IsEnableInkOrder();
  // The update program's file name in upper case and, when FOLDER is given, its drive and
  // directory; 0 when the setup data names none or a result does not fit.
  int GetDriverUpdateExeName(tq::Text260& name, tq::Text260* folder);
  // Whether entry ID's parameter names the update program (letter case aside).
  bool IsDriverUpdateMenu(UINT id, std::u16string_view updateName);
  bool IsDriverUpdateItem(UINT id);

  // Launching (frame_commands_win.cpp): starts the launcher LAUNCHER_PATH with a command file
  // naming the printer; 1 when it started.
  int StartKVXExe(std::u16string_view launcherPath, bool preferences);
  // Starts a process from a whole command line without waiting for it; non-zero when it started.
  int StartExe(std::u16string_view cmdLine);

  // Presence watch (frame_watch_win.cpp): 1 while the printer exists; 0 after its clean-up.
  int ChkDelPrn();
  void OnTimer(UINT_PTR timerId);

  // Message handlers.
  int OnTrayNotify(WPARAM wParam, LPARAM lParam);
  int OnTrayRefresh(WPARAM wParam, LPARAM lParam);
  void OnCommand(WPARAM wParam);
  void OnStatusWindow();
  void OnPreferences();
  void OnUniAux(UINT commandId);
  void OnDrawItem(UINT controlId, DRAWITEMSTRUCT* item);
  void OnMeasureItem(UINT controlId, MEASUREITEMSTRUCT* item);
  void OnClose();
  void OnDestroy();
  // The shell's notification area was made anew: the icon goes back in with its picture and tip.
  void OnTaskbarCreated();
  // The window is gone (WM_NCDESTROY): the frame no longer owns it.
  void OnWindowGone();

  // The frame of a window made by Create, or null.
  static CMainFrame* FromWindow(HWND window);
  // True for the message the shell broadcasts when its notification area is made anew.
  bool IsTaskbarCreated(UINT message) const {
    return m_uTaskbarCreated != 0 && message == m_uTaskbarCreated;
  }
  // The module the icons and pictures come from: the bitmap module when it loaded, else the
  // resource module.
  HMODULE BmpModule() const { return m_fBmpDllLoaded != 0 ? m_hBmpDll.Get() : m_hResDll.Get(); }

  std::unique_ptr<ExMenuItem[]> m_pExMenu;
  tq::Text260 m_szPortName;
  tq::Text260 m_szModelID;
  tq::Text260 m_szPrinterName;
  tq::Text260 m_szDriverName;
  tq::Text260 m_szTargetKey;
  UniqueFrameWindow m_hWnd;
  tq::UniqueMenu m_hMenu;
  tq::UniqueKernelHandle m_hMapFile;
  tq::Text260 m_szCaption;
  tq::Text260 m_szMsgStatusFail;
  tq::Text260 m_szMsgPrefFail;
  tq::Text260 m_szMsgNoMemory;
  tq::Text260 m_szMsgNoFile;
  int m_fRemove = 0;
  int m_fIconInstall = 0;
  tq::UniqueIcon m_hIcon[kTrayIconCount];
  std::int32_t m_nIconSel = 0;
  NOTIFYICONDATAW m_nid = {};
  tq::UniqueModule m_hResDll;
  // Held only when the bitmap module is a module of its own (m_fBmpDllLoaded 1).
  tq::UniqueModule m_hBmpDll;
  int m_fBmpDllLoaded = 0;
  tq::Text260 m_szResDllPath;
  CUtyCall m_UtyCall;
  tq::Text260 m_szDatPath;
  UINT_PTR m_nPrnTimer = 0;
  std::uint32_t m_nPrnTimerElapse = 0;
  std::int32_t m_nExMenu = 0;
  UINT_PTR m_nMaskTimer = 0;

 private:
  void ShowPopupMenu();
  void ReleaseModules();
  // The setup-data question of the moment: the menu build's one read while it runs, else the
  // question asked afresh.
  const tq::SetupDataQuestion& SetupData() const;
  // The parameter of entry ID, from the setup data.
  std::u16string EntryParameter(UINT id) const;
  void OpenLauncher(bool preferences);
  // Takes the port the spooler reports for the printer; false when it does not fit.
  bool RefreshPortName();
  void RunDriverUpdate(std::u16string_view param, const tq::Text260& folder);
  void StartProgramEntry(std::u16string_view param);

  const tq::ProfileSources& profile_;
  const CAddOn* addOn_;
  const tq::SystemInfo* system_;
  const tq::DriverInfoSource* spooler_;
  const tq::SetupDataQuestion* menuBuildQuestion_ = nullptr;
  UINT m_uTaskbarCreated = 0;
};
