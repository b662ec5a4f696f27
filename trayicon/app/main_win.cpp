// The process entry: switches the diagnostic log on when the registry says so, starts the
// instance, runs the message loop while the frame lives, and releases what start-up created.
#include <windows.h>

#include "app/app_state.h"
#include "app/cmd_environment_win.h"
#include "app/tray_icon_app_win.h"
#include "base/log.h"
#include "base/log_file_win.h"
#include "base/module_load_win.h"
#include "base/system_info_win.h"
#include "base/wide_text_win.h"
#include "driver/profile_sources_win.h"
#include "setupdata/setup_data_query.h"
#include "setupdata/spooler_driver_info_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int) {
  // Before anything can load a module by name: none comes from the current directory or PATH.
  const bool searchRestricted = tq::RestrictModuleSearch();
  const tq::Text260 logPath = tq::ChooseLogPath();
  tq::LogReset();
  LogInit(logPath.CStr());
  LogWrite(u"***** LOG START ******");
  if (!searchRestricted) {
    LogWrite(u"module search order not restricted");
  }

  // The running system, wired once for everything the instance asks of it.
  const tq::SystemInfo& system = tq::CurrentSystemInfo();
  // The spooler's driver information, with its failures counted for the start-up's retries.
  const tq::DriverInfoAnswers spooler(tq::SpoolerDriverInfo());
  const CSetupDataQuery setupData(system, spooler);
  const tq::ProfileSources profile{setupData, tq::SystemDriverFiles(), &spooler};
  tq::WinCmdEnvironment commandLine(profile);
  // The process-wide objects that start-up creates and the release below deletes.
  tq::AppState state;
  const StartupServices services{system, commandLine, profile, state};
  CTrayIconApp theApp(services);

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

  tq::ReleaseAppState(state);
  LogWrite(u"***** LOG END ******");
  return static_cast<int>(msg.wParam);
}
