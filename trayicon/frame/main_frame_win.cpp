#include "frame/main_frame_win.h"

#include <optional>

#include "base/display_dpi_win.h"
#include "base/log.h"
#include "base/module_load_win.h"
#include "base/scoped_value.h"
#include "base/wide_text_win.h"
#include "frame/instance_table_win.h"
#include "frame/served_printer_win.h"
#include "menu/menu_key_win.h"
#include "setupdata/setup_data_read_ahead_win.h"

namespace {

// What a click on the icon asks of the frame.
class FrameClickChecks final : public tq::TrayClickChecks {
 public:
  FrameClickChecks(CMainFrame& frame, HWND window, const tq::BoundedCall& spooler)
      : frame_(frame), window_(window), spooler_(spooler) {}
  bool CheckPresence() override { return frame_.ChkDelPrn() != 0; }
  bool SpoolerAnswers() override { return !spooler_.Busy(); }
  void TakeForeground() override {
    SetForegroundWindow(window_);
    SetFocus(window_);
  }
  bool CloseKeysHeld() override {
    // All three are read, in this order; a key is down when the high bit of its state is set.
    const bool control = GetAsyncKeyState(VK_CONTROL) < 0;
    const bool shift = GetAsyncKeyState(VK_SHIFT) < 0;
    const bool space = GetAsyncKeyState(VK_SPACE) < 0;
    return control && shift && space;
  }

 private:
  CMainFrame& frame_;
  HWND window_;
  const tq::BoundedCall& spooler_;
};

// The message's parameters as its handler takes them.
UINT Id(WPARAM wParam) {
  return static_cast<UINT>(wParam);
}

template <typename Record>
Record* As(LPARAM lParam) {
  return reinterpret_cast<Record*>(lParam);
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The frame that Create handed to the window, from here on reached through the window.
    auto* frame = static_cast<CMainFrame*>(As<CREATESTRUCTW>(lParam)->lpCreateParams);
    if (frame != nullptr) {
      frame->OnWindowMade(window);
    }
  }
  CMainFrame* frame = CMainFrame::FromWindow(window);
  if (frame == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  LRESULT answer = 0;
  bool answered = false;
  // clang-format off
  switch (message) {
    case WM_DESTROY:     frame->OnDestroy(); break;
    case WM_NCDESTROY:   frame->OnWindowGone(); break;
    case WM_CLOSE:       frame->OnClose(); break;
    case WM_DRAWITEM:    frame->OnDrawItem(Id(wParam), As<DRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: frame->OnMeasureItem(Id(wParam), As<MEASUREITEMSTRUCT>(lParam)); break;
    case WM_MENUCHAR:    answer = frame->OnMenuChar(wParam, lParam); answered = answer != 0; break;
    case WM_COMMAND:     frame->OnCommand(wParam); break;
    case WM_TIMER:       frame->OnTimer(wParam); break;
    case WM_TRAYNOTIFY:  answer = frame->OnTrayNotify(wParam, lParam); answered = true; break;
    case WM_TRAYREFRESH: answer = frame->OnTrayRefresh(wParam, lParam); answered = true; break;
    case WM_DPICHANGED:  frame->FollowDisplayDpi(HIWORD(wParam)); break;
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE: frame->FollowDisplayDpi(tq::PrimaryMonitorDpi()); break;
    default: if (frame->IsTaskbarCreated(message)) frame->OnTaskbarCreated(); break;
  }
  // clang-format on
  const LRESULT defaultAnswer = DefWindowProcW(window, message, wParam, lParam);
  return answered ? answer : defaultAnswer;
}

CMainFrame::CMainFrame(const tq::FrameServices& services)
    : profile_(services.profile),
      addOn_(services.addOn),
      system_(services.system),
      spooler_(services.spooler),
      pause_(services.pause != nullptr ? *services.pause : sleepingPause_) {}

CMainFrame::~CMainFrame() {
  if (m_hWnd) {
    tq::UnmarkServedPrinter(m_hWnd.Get());
    SetWindowLongPtrW(m_hWnd.Get(), GWLP_USERDATA, 0);
    m_hWnd.Reset();
  }
}

CMainFrame* CMainFrame::FromWindow(HWND window) {
  return reinterpret_cast<CMainFrame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int CMainFrame::Create(const wchar_t* className, const wchar_t* title, DWORD style,
                       HINSTANCE instance) {
  LogWrite(u"CMainFrame::Create");
  WNDCLASSW windowClass = {};
  windowClass.style = CS_BYTEALIGNWINDOW;
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.hInstance = instance;
  // System colour 0 plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_SCROLLBAR + 1));
  windowClass.lpszClassName = className;
  // A class registered already (a second frame in one process) serves as it is.
  RegisterClassW(&windowClass);
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  // m_hWnd is filled during this call, by OnWindowMade. It is tested as well because a class
  // registered earlier under this name could have another window procedure, which would make a
  // window without tying it to the frame.
  if (CreateWindowExW(0, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, nullptr, nullptr, instance, this) == nullptr ||
      !m_hWnd) {
    LogWriteInt(u"CMainFrame::Create : no window", static_cast<std::int64_t>(GetLastError()));
    return 0;
  }
  return 1;
}

void CMainFrame::OnWindowMade(HWND window) {
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_hWnd.Reset(window);
  MarkWindow();
}

void CMainFrame::OnWindowGone() {
  tq::UnmarkServedPrinter(m_hWnd.Get());
  SetWindowLongPtrW(m_hWnd.Get(), GWLP_USERDATA, 0);
  m_hWnd.Release();
}

bool CMainFrame::SetPrinter(std::u16string_view printerName, std::u16string_view portName,
                            std::u16string_view modelId, std::u16string_view driverName) {
  tq::Text260 printer;
  tq::Text260 port;
  tq::Text260 model;
  tq::Text260 driver;
  if (!printer.Assign(printerName) || !port.Assign(portName) || !model.Assign(modelId) ||
      !driver.Assign(driverName)) {
    return false;
  }
  m_szPrinterName = printer;
  m_szPortName = port;
  m_szModelID = model;
  m_szDriverName = driver;
  keys_ = tq::DriverKeyPathsOf(m_szDriverName.View());
  MarkWindow();
  return true;
}

void CMainFrame::MarkWindow() {
  // Others judge a record that holds this window by the printer the window says it serves.
  if (m_hWnd && !Key().name.empty()) {
    tq::MarkServedPrinter(m_hWnd.Get(), Key().name);
  }
}

void CMainFrame::SetStartSwitches(bool remove, bool iconInstall) {
  m_fRemove = remove ? 1 : 0;
  m_fIconInstall = iconInstall ? 1 : 0;
}

int CMainFrame::OnTrayNotify(WPARAM, LPARAM lParam) {
  FrameClickChecks checks(*this, m_hWnd.Get(), spoolerCall_);
  const tq::TrayAction action =
      tq::DecideTrayClick(static_cast<std::int64_t>(lParam), m_fIconInstall != 0, checks);
  switch (action) {
    case tq::TrayAction::kStatusWindow:
      OnStatusWindow();
      break;
    case tq::TrayAction::kClosePrinterGone:
    case tq::TrayAction::kCloseByKeys:
      PostMessageW(m_hWnd.Get(), WM_CLOSE, 0, 0);
      break;
    case tq::TrayAction::kPopupMenu:
      ShowPopupMenu();
      break;
    case tq::TrayAction::kNoAnswer:
      LogWrite(u"CMainFrame::OnTrayNotify : no answer from the spooler, nothing opened");
      break;
    case tq::TrayAction::kNone:
      break;
  }
  return tq::TrayNotifyResult(action);
}

void CMainFrame::ShowPopupMenu() {
  POINT cursor = {};
  GetCursorPos(&cursor);
  // The measuring and drawing of this popup ask one copy of the setup data, taken now (and read
  // while the system makes the popup's window) and dropped when the popup closes, so that the
  // next popup sees what has changed meanwhile. Without the system and the spooler the drawing
  // asks afresh. The chosen item comes back to the frame's window as a posted WM_COMMAND, after
  // the popup has closed: a click asks afresh.
  std::optional<tq::SetupDataReadAhead> copy;
  if (system_ != nullptr && spooler_ != nullptr) {
    copy.emplace(*system_, *spooler_, m_szPrinterName.View());
  }
  // A popup asked for while one is open (the system refuses it) leaves the open one its copy.
  const tq::ScopedValue<const tq::SetupDataQuestion*> popupCopy(popupSetupData_,
                                                                copy ? &*copy : nullptr);
  // The popup opens at the cursor; its entries are measured and drawn for that monitor while it
  // is open.
  const tq::ScopedValue<std::uint32_t> popupDpi(menuDpi_, tq::DpiAtPoint(cursor));
  TrackPopupMenu(GetSubMenu(m_hMenu.Get(), 0), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_hWnd.Get(),
                 nullptr);
}

std::uint32_t CMainFrame::MenuDpi() const {
  return menuDpi_ != 0 ? menuDpi_ : tq::SystemDpi();
}

LRESULT CMainFrame::OnMenuChar(WPARAM wParam, LPARAM lParam) {
  return tq::AnswerMenuKey(reinterpret_cast<HMENU>(lParam), static_cast<wchar_t>(LOWORD(wParam)));
}

void CMainFrame::OnCommand(WPARAM wParam) {
  // The identifier is in the low word only; the high word tells a menu choice from an accelerator
  // or a control's notice.
  const UINT commandId = LOWORD(wParam);
  const tq::CommandRoute route = tq::RouteCommand(commandId);
  if (route.statusWindow) {
    OnStatusWindow();
  }
  if (route.preferences) {
    OnPreferences();
  }
  if (route.extraEntry) {
    OnUniAux(commandId);
  }
}

void CMainFrame::OnClose() {
  // The default processing destroys the window, which brings WM_DESTROY.
  LogWrite(u"WM_CLOSE");
}

void CMainFrame::OnDestroy() {
  LogWrite(u"WM_DESTROY");
  // What others see of the instance goes at once: its icon, its table entry (a new start for the
  // printer may run), its timers and its menu. A running utility call uses none of them.
  DestroyWindow();
  // What the worker uses stays until it has ended; meanwhile this thread answers what is sent to
  // its windows, since the worker's function may send a message to every window and wait.
  LogWrite(u"CMainFrame::CheckUtyCall");
  m_UtyCall.CheckUtyCall();
  PostQuitMessage(0);
}

bool CMainFrame::EndRun() {
  if (m_hWnd && !released_) {
    LogWrite(u"CMainFrame::EndRun : the message loop ended without WM_DESTROY");
    ::DestroyWindow(m_hWnd.Get());
  }
  return !m_UtyCall.Running();
}

void CMainFrame::OnTaskbarCreated() {
  LogWrite(u"CMainFrame::OnTaskbarCreated");
  if (!trayIcon_.Added()) {
    return;
  }
  // A notification area made anew may be on a display of another DPI.
  FollowDisplayDpi(tq::PrimaryMonitorDpi());
  // The new notification area may be busy still: then the icon is offered again as at the start.
  StopTimer(iconAddTimer_);
  if (!trayIcon_.AddAgain()) {
    OfferIconAgain(0);
  }
}

void CMainFrame::FollowDisplayDpi(std::uint32_t dpi) {
  const int size = tq::SystemMetricForDpi(SM_CXSMICON, dpi);
  if (!trayIcon_.Added() || size <= 0 || size == trayIcon_.IconSize()) {
    return;
  }
  LogWriteInt(u"CMainFrame::FollowDisplayDpi : icon size", size);
  const tq::UniqueModule pictures(tq::LoadResourceModule(picturesPath_.View()));
  if (!pictures || !trayIcon_.ReloadPictures(pictures.Get(), size)) {
    LogWriteStr(u"CMainFrame::FollowDisplayDpi : no pictures", picturesPath_.CStr());
  }
}

// Zeroing the caller's variable makes a repeated stop harmless; 0 means that no timer is running.
void CMainFrame::StopTimer(UINT_PTR& timer) {
  if (timer != 0) {
    KillTimer(m_hWnd.Get(), timer);
    timer = 0;
  }
}

int CMainFrame::DestroyWindow() {
  LogWrite(u"CMainFrame::DestroyWindow");
  released_ = true;
  StopTimer(m_nMaskTimer);
  StopTimer(iconAddTimer_);
  if (m_hMapFile) {
    ReleaseMapPrinter(m_hMapFile.Get(), m_szPrinterName.View(), m_szPortName.View(), m_hWnd.Get());
    m_hMapFile.Reset();
  }
  trayIcon_.Delete();
  m_hMenu.Reset();
  StopTimer(m_nPrnTimer);
  // A printer deleted by now is cleaned up here; whether it was does not change the release.
  ChkDelPrn();
  return 0;
}
