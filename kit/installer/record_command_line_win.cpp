// kitrecordcmd: a stand-in program for the installer's tests. It appends its process id and
// command line to the kit's record file ("cmdline", PID, COMMAND LINE) and ends.
#include <windows.h>

#include <string>

#include "kit_record_win.h"

int wmain() {
  return tqkit::AppendRecord(
             {L"cmdline", std::to_wstring(GetCurrentProcessId()), GetCommandLineW()})
             ? 0
             : 1;
}
