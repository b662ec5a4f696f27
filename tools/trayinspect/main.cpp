// trayinspect: shows, as JSON, how the tray program's own code reads command lines, command files
// and setup-data files, and (Windows build) what it would do for an installed printer.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "command.h"
#include "platform.h"

namespace trayinspect {
namespace {

struct Command {
  const char* usage;
  CommandFunction run;
};

std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

int Usage() {
  std::fprintf(stderr, "usage:\n");
  for (const auto& [name, command] : Commands()) {
    std::fprintf(stderr, "  trayinspect %s %s\n", name.c_str(), command.usage);
  }
  std::fprintf(stderr, "  trayinspect --version\n");
  return 2;
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFunction run) {
  Commands()[name] = Command{usage, run};
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "trayinspect: %s\n", message.c_str());
  return 2;
}

}  // namespace trayinspect

int main(int argc, char** argv) {
  std::vector<std::string> args = trayinspect::Arguments(argc, argv);
  if (args.empty()) {
    return trayinspect::Usage();
  }
  if (args.front() == "--version") {
    std::printf("trayinspect %s\n", TRAYINSPECT_VERSION);
    return 0;
  }
  const auto found = trayinspect::Commands().find(args.front());
  if (found == trayinspect::Commands().end()) {
    return trayinspect::Usage();
  }
  args.erase(args.begin());
  return found->second.run(args);
}
