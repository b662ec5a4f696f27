// Any bytes as the texts a driver gives a menu entry: its parameter, the profile's utility text,
// the companion program, the update program and the folder. Each is taken apart as a click does;
// besides crashes and sanitizer findings, it stops at any broken promise of the splitting.
//
// Input: UTF-16 LE units; the unit 0xFFFF separates the texts, in the order above.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "menu/launch_command.h"
#include "menu/menu_commands.h"
#include "menu/uty_call.h"

namespace {

void Require(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

std::vector<std::u16string> Fields(const std::uint8_t* data, std::size_t size) {
  std::vector<std::u16string> fields(1);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0xFFFF) {
      fields.emplace_back();
    } else {
      fields.back().push_back(unit);
    }
  }
  fields.resize(5);
  return fields;
}

bool StartsWith(std::u16string_view text, std::u16string_view head) {
  return text.substr(0, head.size()) == head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::u16string> fields = Fields(data, size);
  const std::u16string& parameter = fields[0];
  const std::u16string& utilityText = fields[1];
  const std::u16string& depExe = fields[2];
  const std::u16string& driverUpdateName = fields[3];
  const std::u16string& folder = fields[4];

  tq::Text260 companion;
  const int companionFound = tq::CompanionNameOf(depExe, companion);
  Require(companionFound == 0 || companionFound == 1);
  Require(companion.View().find(u'\\') == std::u16string_view::npos);

  tq::Text260 updateName;
  tq::Text260 updateFolder;
  const int updateFound = tq::UpdateProgramOf(driverUpdateName, updateName, &updateFolder);
  Require(updateFound == 1 || (updateName.View().empty() && updateFolder.View().empty()));
  Require(updateName.View().find_first_of(u"\\/") == std::u16string_view::npos);

  const bool utility = tq::IsUtilityEntry(parameter, utilityText);
  const tq::EntryKind kind = tq::EntryKindOf(parameter, utility, updateName.View());
  Require((kind == tq::EntryKind::kNone) == parameter.empty());
  Require(kind != tq::EntryKind::kUtilityCall || utility);
  tq::IsInkOrderParameter(parameter, companion.View());
  tq::IsDriverUpdateParameter(parameter, updateName.View());

  // The update command: without a percent sign the parameter stays as it is.
  const std::u16string command = tq::UpdateCommandOf(parameter, folder);
  if (parameter.find(u'%') == std::u16string::npos) {
    Require(command == parameter);
  }
  const tq::ShellCommand shell = tq::SplitUpdateCommand(command);
  Require(StartsWith(command, shell.program));
  Require(shell.parameters.empty() || shell.parameters.front() == u'/');
  Require(command.size() >= shell.program.size() + shell.parameters.size());
  Require(shell.program.find(u'/') == std::u16string::npos);

  // A program entry: program, blank, arguments give the parameter back.
  const tq::ProgramEntry program = tq::SplitProgramParameter(parameter);
  Require(program.program.find(u' ') == std::u16string_view::npos);
  Require(std::u16string(program.program) +
              (program.hasArguments ? u" " + std::u16string(program.arguments) : u"") ==
          parameter);
  const std::u16string cmdText =
      tq::ProgramCmdFileText(program.arguments, folder, utilityText, depExe, driverUpdateName);
  Require(StartsWith(cmdText, program.arguments));
  const std::vector<std::uint8_t> bytes = tq::CmdFileBytes(cmdText);
  Require(bytes.size() == 2 * (cmdText.size() + 1) && bytes[bytes.size() - 1] == 0 &&
          bytes[bytes.size() - 2] == 0);

  // A utility entry: the module path before the first " /U" and the function's number after it.
  tq::Text260 dllPath;
  std::int32_t number = -1;
  if (tq::SplitUtyParam(parameter, dllPath, number)) {
    Require(StartsWith(parameter, dllPath.View()));
    Require(parameter.substr(dllPath.View().size(), 3) == tq::kUtyNumberMark);
  } else {
    Require(dllPath.View().empty() && number == 0);
  }
  return 0;
}
