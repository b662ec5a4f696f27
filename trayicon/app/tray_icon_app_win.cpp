#include "app/tray_icon_app_win.h"

#include <commctrl.h>

#include "app/cmd_info.h"
#include "app/start_addon_win.h"
#include "app/start_identity.h"
#include "base/log.h"

namespace {

// The frame window of any running instance.
constexpr wchar_t kFrameClass[] = L"TrayIconWClass";
constexpr wchar_t kFrameTitle[] = L"KVX3 TrayIcon";

class SystemStartupHost final : public tq::StartupHost {
 public:
  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
  bool FrameWindowExists() override { return FindWindowW(kFrameClass, kFrameTitle) != nullptr; }
};

}  // namespace

int CTrayIconApp::InitInstance(const char16_t* cmdLine, HINSTANCE) {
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

  // The frame is created and started here once it exists; until then the instance ends.
  return 0;
}
