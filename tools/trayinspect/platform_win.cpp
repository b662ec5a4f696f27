// The Windows build: arguments from the wide command line, so that any name survives, and the
// running system wired as the tray program wires it.
#include "platform_win.h"

#include <windows.h>
#include <shellapi.h>

#include "platform.h"

#include "app/cmd_environment_win.h"
#include "app/cmd_info.h"
#include "base/system_info_win.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "cmdline_report.h"
#include "driver/profile_sources_win.h"
#include "setupdata/spooler_driver_info_win.h"

namespace trayinspect {

std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide != nullptr && i < count; ++i) {
    args.push_back(tq::ToUtf8(tq::AsU16View(wide[i])));
  }
  LocalFree(wide);
  return args;
}

const CSetupDataQuery& PlatformSetupData() {
  static const CSetupDataQuery query(tq::CurrentSystemInfo(), tq::SpoolerDriverInfo());
  return query;
}

const tq::ProfileSources& PlatformProfileSources() {
  static const tq::ProfileSources sources{PlatformSetupData(), tq::SystemDriverFiles()};
  return sources;
}

tq::CmdEnvironment& PlatformEnvironment() {
  static tq::WinCmdEnvironment environment(PlatformProfileSources());
  return environment;
}

PrinterIdentity IdentityOf(const std::u16string& printer) {
  // The declared length keeps any character of the name in the value.
  NoDeleteEnvironment environment(PlatformEnvironment());
  CCmdInfo info(environment);
  info.m_strCmdLine =
      u"/P" + tq::ToDecimal(static_cast<std::int64_t>(printer.size())) + u" \"" + printer + u"\"";
  info.Parse();
  return {printer, info.m_szDriverName, info.m_szPortName, info.m_szModelID};
}

}  // namespace trayinspect
