// The native build: arguments are already UTF-8, and there is no spooler.
#include "platform.h"

#include "file_cmd_environment.h"

namespace trayinspect {

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

tq::CmdEnvironment& PlatformEnvironment() {
  static FileCmdEnvironment environment;
  return environment;
}

}  // namespace trayinspect
