#include "frame/main_frame_win.h"

#include <new>

#include "base/log.h"
#include "base/wide_text_win.h"
#include "frame/instance_table_win.h"

namespace {

// What a click on the icon asks of the frame.
class FrameClickChecks final : public tq::TrayClickChecks {
 public:
  explicit FrameClickChecks(CMainFrame& frame) : frame_(frame) {}
  bool CheckPresence() override { return frame_.ChkDelPrn() != 0; }
  bool CloseKeysHeld() override {
    const HWND window = frame_.m_hWnd.Get();
    SetForegroundWindow(window);
    SetFocus(window);
    // All three are read, in this order; a key is down when the high bit of its state is set.
    const bool control = GetAsyncKeyState(VK_CONTROL) < 0;
    const bool shift = GetAsyncKeyState(VK_SHIFT) < 0;
    const bool space = GetAsyncKeyState(VK_SPACE) < 0;
    return control && shift && space;
  }

 private:
  CMainFrame& frame_;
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
  CMainFrame* frame = CMainFrame::FromWindow(window);
  if (frame == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // clang-format off
  switch (message) {
    case WM_DESTROY:     frame->OnDestroy(); break;
    case WM_NCDESTROY:   frame->OnWindowGone(); break;
    case WM_CLOSE:       frame->OnClose(); break;
    case WM_DRAWITEM:    frame->OnDrawItem(Id(wParam), As<DRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: frame->OnMeasureItem(Id(wParam), As<MEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMMAND:     frame->OnCommand(wParam); break;
    case WM_TIMER:       frame->OnTimer(wParam); break;
    case WM_TRAYNOTIFY:  frame->OnTrayNotify(wParam, lParam); break;
    case WM_TRAYREFRESH: frame->OnTrayRefresh(wParam, lParam); break;
    default: if (frame->IsTaskbarCreated(message)) frame->OnTaskbarCreated(); break;
  }
  // clang-format on
  return DefWindowProcW(window, message, wParam, lParam);
}

CMainFrame::CMainFrame(const FrameServices& services)
    : profile_(services.profile),
      addOn_(services.addOn),
      system_(services.system),
      spooler_(services.spooler) {
  // Without its slot table the frame still runs, only without the driver's entries.
  m_pExMenu.reset(new (std::nothrow) ExMenuItem[EXMENU_COUNT]);
  m_nExMenu = m_pExMenu ? EXMENU_COUNT : 0;
}

CMainFrame::~CMainFrame() {
  if (m_hWnd) {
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
  m_uTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  m_hWnd.Reset(CreateWindowExW(0, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr));
  if (!m_hWnd) {
    LogWriteInt(u"CMainFrame::Create : no window", static_cast<std::int64_t>(GetLastError()));
    return 0;
  }
  // Messages of the window reach this frame from here on.
  SetWindowLongPtrW(m_hWnd.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return 1;
}

int CMainFrame::OnTrayNotify(WPARAM, LPARAM lParam) {
  FrameClickChecks checks(*this);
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
    case tq::TrayAction::kNone:
      break;
  }
  return tq::TrayNotifyResult(action);
}

void CMainFrame::ShowPopupMenu() {
  POINT cursor = {};
  GetCursorPos(&cursor);
  const HMENU popup = GetSubMenu(m_hMenu.Get(), 0);
  HWND owner = m_hWnd.Get();
  while ((GetWindowLongW(owner, GWL_STYLE) & WS_CHILD) != 0) {
    owner = GetParent(owner);
  }
  DrawMenuBar(owner);
  // The chosen item comes back as WM_COMMAND.
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, owner, nullptr);
}

void CMainFrame::OnCommand(WPARAM wParam) {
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
  // Nothing is released while a utility call still uses the frame.
  LogWrite(u"CMainFrame::CheckUtyCall");
  m_UtyCall.CheckUtyCall();
  DestroyWindow();
  PostQuitMessage(0);
}

void CMainFrame::OnTaskbarCreated() {
  LogWrite(u"CMainFrame::OnTaskbarCreated");
  // Only an icon that was added goes back; the record holds its current picture and tooltip.
  if (m_nid.hWnd != nullptr) {
    Shell_NotifyIconW(NIM_ADD, &m_nid);
  }
}

void CMainFrame::OnWindowGone() {
  SetWindowLongPtrW(m_hWnd.Get(), GWLP_USERDATA, 0);
  m_hWnd.Release();
}

int CMainFrame::DestroyWindow() {
  LogWrite(u"CMainFrame::DestroyWindow");
  if (m_nMaskTimer != 0) {
    KillTimer(m_hWnd.Get(), m_nMaskTimer);
    m_nMaskTimer = 0;
  }
  if (m_hMapFile) {
    ReleaseMapPrinter(m_hMapFile.Get(), m_szPrinterName.View(), m_szPortName.View());
    m_hMapFile.Reset();
  }
  if (m_nid.hWnd != nullptr) {
    Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_nid.hWnd = nullptr;
  }
  m_hMenu.Reset();
  if (m_nPrnTimer != 0) {
    KillTimer(m_hWnd.Get(), m_nPrnTimer);
    m_nPrnTimer = 0;
  }
  // A printer deleted by now is cleaned up here.
  ChkDelPrn();
  return 0;
}
