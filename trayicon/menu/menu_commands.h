// What an extra menu entry's parameter asks for, and the commands built from it: the utility call,
// the driver update through the shell, or a program started with a command file that names the
// printer. The entry's parameter is the setup data's value named after the command identifier
// under the driver's menu key; it is read afresh for every click.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fixed_text.h"

namespace tq {

// Value names of the driver key and the menu key.
inline constexpr char16_t kDepExeValue[] = u"DepExe";
inline constexpr char16_t kDriverUpdateValue[] = u"DriverUpdateName";
inline constexpr char16_t kSeparatorsValue[] = u"Separators";

// What a click on an entry does, tested in this order: an entry that is both a utility call and a
// driver update runs the utility call.
enum class EntryKind {
  kNone,  // empty parameter: nothing to do
  kUtilityCall,
  kDriverUpdate,
  kProgram,
};

// `utilityEntry`: what the utility test (CUtyCall::IsUtyCallMenu) said of the parameter.
// `updateName`: the update program's file name in upper case, empty when the setup data names
// none.
EntryKind EntryKindOf(std::u16string_view parameter, bool utilityEntry,
                      std::u16string_view updateName);

// A utility entry: the parameter contains the profile's "UTILITY" text (letter case counts).
bool IsUtilityEntry(std::u16string_view parameter, std::u16string_view utilityText);

// The driver update as a click decides it: the parameter as stored contains the update program's
// name (letter case counts).
bool IsDriverUpdateCommand(std::u16string_view parameter, std::u16string_view updateName);

// The driver update as the menu build and the drawing decide it: the parameter in upper case
// contains the name. A parameter of 260 characters or more is no driver update.
bool IsDriverUpdateParameter(std::u16string_view parameter, std::u16string_view updateName);

// The ink-order entry: the parameter in upper case contains the companion program's name and
// "MENU". No companion name, or a parameter that is empty or of 260 characters or more, is no
// ink-order entry.
bool IsInkOrderParameter(std::u16string_view parameter, std::u16string_view companionName);

// The companion program's file name in upper case, from the driver's "DepExe" value: what follows
// its last backslash; a value without one gives an empty name. False (and an empty name) when the
// value is empty or does not fit 260 characters.
bool CompanionNameOf(std::u16string_view depExe, Text260& name);

// The update program from the driver's "DriverUpdateName" value, split in the way of _wsplitpath
// (drive of two characters, directory, file name, extension; each part cut to 255 characters):
// `name` is the file name and extension in upper case, `folder` (when wanted) the drive and the
// directory, with its trailing backslash. False when the value is empty or the name does not fit.
bool UpdateProgramOf(std::u16string_view driverUpdateName, Text260& name, Text260* folder);

// The driver update's command from the parameter: its first "%s" becomes `folder`, each "%%" a
// single "%"; everything else stays as it is.
std::u16string UpdateCommandOf(std::u16string_view parameter, std::u16string_view folder);

// The update command split for the shell: the parameters are the command from its first slash on,
// the program is what stands before that slash without trailing white space. Without a slash the
// whole command is the program.
struct ShellCommand {
  std::u16string program;
  std::u16string parameters;
};
ShellCommand SplitUpdateCommand(std::u16string_view command);

// A program entry: the program up to the parameter's first blank and the argument text after it
// (further blanks included). Without a blank the parameter is the whole command line and no
// command file is written.
struct ProgramEntry {
  std::u16string_view program;
  std::u16string_view arguments;
  bool hasArguments = false;
};
ProgramEntry SplitProgramParameter(std::u16string_view parameter);

// The text of a program's command file: the argument text, then "/P", "/M", "/D" and "/O" each
// with the name in double quotes, on lines of their own (line feeds, none after the last).
// The names are written as they are (see ProgramCmdFileCarries).
std::u16string ProgramCmdFileText(std::u16string_view arguments, std::u16string_view printerName,
                                  std::u16string_view modelId, std::u16string_view driverName,
                                  std::u16string_view portName);

// Whether the program's command file can carry the four names: its lines give no lengths, so a
// name holding a line break (a line feed or a carriage return) would be read as more lines, and
// one holding a double quote would end its value there and have the rest read as switches.
bool ProgramCmdFileCarries(std::u16string_view printerName, std::u16string_view modelId,
                           std::u16string_view driverName, std::u16string_view portName);

}  // namespace tq
