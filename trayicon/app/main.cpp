// The process entry: switches the diagnostic log on when the registry says so, starts the
// instance, runs the message loop while the frame lives, and releases what start-up created.
#include <windows.h>

#include "app/app_state.h"
#include "app/log.h"
#include "app/tray_icon_app.h"
#include "base/win_text.h"

namespace {

CTrayIconApp theApp;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int) {
  const tq::Text260 logPath = tq::ChooseLogPath();
  tq::LogReset();
  LogInit(logPath.CStr());
  LogWrite(u"***** LOG START ******");

  MSG msg = {};
  if (theApp.InitInstance(tq::AsU16(cmdLine), instance) != 0) {
    // Ends at the quit message (0) and on an error of the get (-1).
    for (;;) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0 || got == -1) {
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  tq::ReleaseAppState(tq::TheAppState());
  LogWrite(u"***** LOG END ******");
  return static_cast<int>(msg.wParam);
}
