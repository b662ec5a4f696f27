// For the Windows tests of trayinspect: runs the built program as a process and reads what it
// printed.
#pragma once

#include <string>
#include <vector>

namespace trayinspect {

struct Outcome {
  int exitCode = -1;  // -1 when the program could not be started
  std::string out;    // standard output, with CR LF line ends made LF
  std::string err;    // standard error, likewise
};

// Runs "trayinspect ARGUMENTS" (TQ_TRAYINSPECT_EXE), waits a minute at most and reads both outputs
// back from files of the temporary folder.
Outcome RunTrayInspect(const std::wstring& arguments);

// The lines of an output, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace trayinspect
