#include "app/tray_icon_app_win.h"

#include <commctrl.h>

#include <new>

#include "app/cmd_info.h"
#include "app/start_addon_win.h"
#include "app/start_identity.h"
#include "base/log.h"
#include "frame/main_frame_win.h"
#include "menu/run_key_win.h"
#include "setupdata/spooler_driver_info_win.h"

namespace {

class SystemStartupHost final : public tq::StartupHost {
 public:
  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
  bool FrameWindowExists() override { return FindWindowW(kFrameClassName, kFrameTitle) != nullptr; }
};

void DeleteFrame(CMainFrame* frame) {
  delete frame;
}

}  // namespace

int CTrayIconApp::InitInstance(const char16_t* cmdLine, HINSTANCE instance) {
  const char16_t* text = cmdLine != nullptr ? cmdLine : u"";
  LogWrite(u"CTrayIconApp::InitInstance");
  LogWriteStr(u"CmdLine", text);

  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  CCmdInfo cmdInfo(services_.commandLine);
  cmdInfo.m_strCmdLine = text;
  cmdInfo.Parse();

  // On Windows NT 5 and later the driver's add-on module must load, or the instance ends.
  if (StartAddOn(cmdInfo.m_szDriverName, services_.system, services_.state) == 0) {
    return 0;
  }

  SystemStartupHost host;
  if (tq::CheckStartIdentity(cmdInfo, host) == 0) {
    return 0;
  }

  // The frame lives in the process-wide state from here on; the entry point deletes it.
  tq::AppState& state = services_.state;
  const CAddOn* addOn = state.addOnActive != 0 ? state.addOn.Get() : nullptr;
  // A menu build reads the setup data once, through the same system and spooler.
  CMainFrame* frame = new (std::nothrow) CMainFrame(
      FrameServices{services_.profile, addOn, &services_.system, &tq::SpoolerDriverInfo()});
  if (frame == nullptr) {
    return 0;
  }
  state.mainFrame.Set(frame, DeleteFrame);
  frame->Create(kFrameClassName, kFrameTitle, kFrameStyle, instance);

  if (!frame->m_szModelID.Assign(cmdInfo.m_szModelID) ||
      !frame->m_szPrinterName.Assign(cmdInfo.m_szPrinterName) ||
      !frame->m_szPortName.Assign(cmdInfo.m_szPortName) ||
      !frame->m_szDriverName.Assign(cmdInfo.m_szDriverName)) {
    return 0;
  }
  frame->m_fRemove = cmdInfo.m_fRemove;
  frame->m_fIconInstall = cmdInfo.m_fIconInstall;

  const int result = frame->StartUp();
  LogWriteInt(u"MainFrame.StartUp() : Result", result);
  if (result == -1) {
    // Failed for good: nothing starts the instance again at the next logon.
    DeleteStartupReg(cmdInfo.m_szPrinterName, cmdInfo.m_szFUFile);
    cmdInfo.DeleteCmdFile(cmdInfo.m_szFUFile);
    frame->DisableIconReg();
    frame->DestroyWindow();
    return 0;
  }
  if (result == 0) {
    frame->DestroyWindow();
    return 0;
  }
  ShowWindow(frame->m_hWnd.Get(), SW_HIDE);
  UpdateWindow(frame->m_hWnd.Get());
  return 1;
}
