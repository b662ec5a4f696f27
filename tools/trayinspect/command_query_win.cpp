// trayinspect query: the answer the tray program gets for one setup-data question about an
// installed printer or driver, through the spooler exactly as the program asks it.
#include <cstdio>
#include <string>
#include <vector>

#include "base/text_util.h"
#include "command.h"
#include "json_writer.h"
#include "platform_win.h"
#include "setupdata/setup_data_query.h"

namespace trayinspect {
namespace {

constexpr char kUsage[] = "(--printer NAME | --driver NAME) KEYPATH VALUENAME";

int QueryCommand(const std::vector<std::string>& args) {
  if (args.size() != 4 || (args[0] != "--printer" && args[0] != "--driver")) {
    return Fail(std::string("usage: query ") + kUsage);
  }
  const std::u16string name = tq::FromUtf8(args[1]);
  const std::u16string keyPath = tq::FromUtf8(args[2]);
  const std::u16string valueName = tq::FromUtf8(args[3]);
  const CSetupDataQuery& query = PlatformSetupData();
  const std::u16string answer = args[0] == "--printer"
                                    ? query.GetValueByPrinter(name, keyPath, valueName)
                                    : query.GetValueByDriver(name, keyPath, valueName);
  std::printf("%s\n", JsonQuote(answer).c_str());
  return 0;
}

}  // namespace

TRAYINSPECT_COMMAND("query", kUsage, QueryCommand);

}  // namespace trayinspect
