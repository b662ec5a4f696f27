// What the status-window launcher is given: a command file that names the printer, its port and
// its model, and a command line that names the launcher and that file. Command files of the
// programs this instance starts are UTF-16 little-endian without a byte-order mark, followed by one
// NUL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// "/P<n> "printer"", "/O<n> "port"" and "/M<n> "model"" on lines of their own, each n the name's
// length in UTF-16 code units, then a fourth line that is "/E" for the monitoring preferences and
// empty for the status window. Line feeds separate the lines; the names are written as they are.
std::u16string LauncherCmdFileText(std::u16string_view printerName, std::u16string_view portName,
                                   std::u16string_view modelId, bool preferences);

// The bytes of a command file holding `text`: its code units and one NUL, little-endian.
std::vector<std::uint8_t> CmdFileBytes(std::u16string_view text);

// The command line of a program this instance starts (the launcher, a menu entry's program):
// `"program" /FU "commandFile"`, or `"program"` alone without a command file. The program is
// quoted, so that a path with blanks is read as the one program it names.
std::u16string ProgramCommandLine(std::u16string_view program,
                                  std::u16string_view commandFile = {});

}  // namespace tq
