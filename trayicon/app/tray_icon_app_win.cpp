#include "app/tray_icon_app_win.h"

#include <commctrl.h>

#include <new>

#include "app/cmd_info.h"
#include "app/start_addon_win.h"
#include "app/start_identity.h"
#include "base/log.h"
#include "frame/main_frame_win.h"
#include "frame/start_up_end.h"
#include "watch/run_key_win.h"
#include "setupdata/spooler_driver_info_win.h"

namespace {

class SystemStartupHost final : public tq::StartupHost {
 public:
  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
  bool FrameWindowExists() override {
    return FindWindowW(tq::kFrameClassName, tq::kFrameTitle) != nullptr;
  }
};

void DeleteFrame(CMainFrame* frame) {
  // A frame whose utility call still runs once the end has waited for it is left to the process's
  // end, which ends the call with it: the worker uses the frame's utility component to the last.
  if (!frame->EndRun()) {
    LogWrite(u"CTrayIconApp : the utility call still runs, the process ends with it");
    return;
  }
  delete frame;
}

// A start-up that ends before its frame ends quietly, whatever the reason: 0.
int EndBeforeFrame(tq::StartEnd end) {
  LogWriteStr(u"CTrayIconApp::InitInstance : ends", tq::StartEndText(end));
  return 0;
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

  // The names the command line lacks, before the add-on needs the driver's: a spooler slow at
  // logon is asked again.
  SystemStartupHost host;
  if (tq::CompleteStartIdentity(cmdInfo, host) == tq::Answer::kNoAnswer) {
    return EndBeforeFrame(tq::StartEnd::kSpoolerNoAnswer);
  }

  // On Windows NT 5 and later the driver's add-on module must load, or the instance ends.
  if (StartAddOn(cmdInfo.m_szDriverName, services_.system, services_.state, host) == 0) {
    return EndBeforeFrame(tq::StartEnd::kNoAddOn);
  }

  if (tq::CheckStartIdentity(cmdInfo, host) == 0) {
    return EndBeforeFrame(cmdInfo.m_szModelID.empty() ? tq::StartEnd::kNoModel
                                                      : tq::StartEnd::kNoIdentity);
  }

  // The frame lives in the process-wide state from here on; the entry point deletes it.
  tq::AppState& state = services_.state;
  const CAddOn* addOn = state.addOnActive != 0 ? state.addOn.Get() : nullptr;
  // A menu build reads the setup data once, through the same system and spooler.
  CMainFrame* frame = new (std::nothrow) CMainFrame(
      tq::FrameServices{services_.profile, addOn, &services_.system, &tq::SpoolerDriverInfo()});
  if (frame == nullptr) {
    return EndBeforeFrame(tq::StartEnd::kNoFrame);
  }
  state.mainFrame.Set(frame, DeleteFrame);
  // Without a window the start-up ends quietly.
  frame->Create(tq::kFrameClassName, tq::kFrameTitle, tq::kFrameStyle, instance);
  if (!frame->SetPrinter(cmdInfo.m_szPrinterName, cmdInfo.m_szPortName, cmdInfo.m_szModelID,
                         cmdInfo.m_szDriverName)) {
    return EndBeforeFrame(tq::StartEnd::kNoFrame);
  }
  frame->SetStartSwitches(cmdInfo.m_fRemove != 0, cmdInfo.m_fIconInstall != 0);

  const int result = frame->StartUp();
  LogWriteInt(u"MainFrame.StartUp() : Result", result);
  if (tq::RemovesAutostart(result)) {
    // Failed for good: nothing starts the instance again at the next logon.
    DeleteStartupReg(cmdInfo.m_szPrinterName, cmdInfo.m_szFUFile);
    cmdInfo.DeleteCmdFile(cmdInfo.m_szFUFile);
    frame->DisableIconReg();
    frame->DestroyWindow();
    return 0;
  }
  if (result != tq::kStartUpRunning) {
    frame->DestroyWindow();
    return 0;
  }
  ShowWindow(frame->Window(), SW_HIDE);
  UpdateWindow(frame->Window());
  return 1;
}
