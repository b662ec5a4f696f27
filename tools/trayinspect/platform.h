// What differs between the two builds of trayinspect: how the arguments arrive, and the system that
// command lines are completed against.
#pragma once

#include <string>
#include <vector>

#include "app/cmd_environment.h"

namespace trayinspect {

// The arguments after the program's name, as UTF-8.
std::vector<std::string> Arguments(int argc, char** argv);

// Windows: the running system (command files, temporary folder, spooler, setup data). Native:
// files through the standard library, and no spooler.
tq::CmdEnvironment& PlatformEnvironment();

}  // namespace trayinspect
