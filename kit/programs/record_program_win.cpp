// TQCOMP.EXE, the driver's companion program (the "DepExe" of the setup data, started by the menu's
// program entries), and TQDRVUPD.EXE, its driver-update program (started through the shell): both
// record their command line and the command file "/FU" names, and end. Exit code 1 when "/FU"
// names a file that cannot be read.
#include <windows.h>

#include "kit_program_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const tqkit::ProgramStart start = tqkit::RecordProgramStart();
  return start.commandFile.empty() || start.read ? 0 : 1;
}
