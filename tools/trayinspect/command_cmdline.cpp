// trayinspect cmdline TEXT | --file PATH: how the tray program parses a command line, or the bytes
// of a command file (UTF-16 LE up to the first NUL). The Windows build completes the identity
// through the spooler; the native build has none and skips that.
#include <cstdio>

#include "base/cmd_file_text.h"
#include "base/text_util.h"
#include "cmdline_report.h"
#include "command.h"
#include "platform.h"

namespace trayinspect {
namespace {

int RunCmdline(const std::vector<std::string>& args) {
  tq::CmdEnvironment& environment = PlatformEnvironment();
  std::u16string text;
  if (args.size() == 2 && args[0] == "--file") {
    std::vector<std::uint8_t> bytes;
    if (!environment.ReadCmdFile(tq::FromUtf8(args[1]), bytes)) {
      return Fail("cannot read command file " + args[1]);
    }
    text = tq::DecodeCmdFileText(bytes);
  } else if (args.size() == 1 && args[0] != "--file") {
    text = tq::FromUtf8(args[0]);
  } else {
    return Fail("usage: trayinspect cmdline TEXT | --file PATH");
  }
  std::printf("%s\n", CmdlineReport(text, environment).c_str());
  return 0;
}

}  // namespace

TRAYINSPECT_COMMAND("cmdline", "TEXT | --file PATH", RunCmdline);

}  // namespace trayinspect
