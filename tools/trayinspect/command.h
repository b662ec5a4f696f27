// trayinspect's commands register themselves by name; main() dispatches on the first argument.
#pragma once

#include <string>
#include <vector>

namespace trayinspect {

// Arguments after the command name, as UTF-8. The result is the process exit code: 0 success,
// 2 unreadable input or bad usage (with one line on stderr).
using CommandFunction = int (*)(const std::vector<std::string>& args);

struct CommandRegistration {
  CommandRegistration(const char* name, const char* usage, CommandFunction run);
};

// Prints "trayinspect: MESSAGE" as one line on stderr and returns 2.
int Fail(const std::string& message);

}  // namespace trayinspect

#define TRAYINSPECT_COMMAND(name, usage, function) \
  static const ::trayinspect::CommandRegistration registration_##function(name, usage, function)
