// The Run-key value that starts an instance at logon: named after the printer (or its port), its
// data is this program's command line, whose switch FU names the command file. Only what is plainly
// the printer's is removed with it: the file that switch names, by an absolute path directly in the
// temporary folder, read and found to name the printer.
#pragma once

#include <string>
#include <string_view>

#include "base/registry_paths.h"

namespace tq {

// How names compare (printer names, paths): the system's comparison.
using NameComparison = bool (*)(std::u16string_view, std::u16string_view);

// The command file a Run value's data names: the value of its switch FU, read as this program
// reads its command line (so "/F", "/FOO" or a FU inside a quoted value name nothing). Empty when
// there is none.
std::u16string CommandFileOfRunValue(std::u16string_view data);

// Whether PATH names a file directly in FOLDER (with or without its trailing backslash): an
// absolute path whose directory is FOLDER, as SAME compares them.
bool IsFileDirectlyIn(std::u16string_view path, std::u16string_view folder, NameComparison same);

// Whether a command file's text names the printer of the key ENTRY_NAME: the printer name its
// switches give (the last P, as the parse takes them) or, without one, its port (the last O), as
// SAME compares names.
bool CommandFileNamesPrinter(std::u16string_view text, std::u16string_view entryName,
                             NameComparison same);

}  // namespace tq
