#include "menu/menu_commands.h"

#include <initializer_list>

#include "base/text_util.h"

namespace tq {
namespace {

constexpr std::u16string_view kMenuMark = u"MENU";

// _wsplitpath keeps at most this many characters of the directory, file name and extension.
constexpr std::size_t kMaxPathPart = 255;

bool Contains(std::u16string_view text, std::u16string_view part) {
  return text.find(part) != std::u16string_view::npos;
}

// Whether the parameter fits the 260-character buffer that the menu's tests copy it into.
bool FitsTextBuffer(std::u16string_view parameter) {
  // The limit is inclusive: 259 characters still fit, 260 do not.
  return parameter.size() <= Text260::kMaxLength;
}

std::u16string_view Cut(std::u16string_view part) {
  return part.substr(0, kMaxPathPart);
}

}  // namespace

EntryKind EntryKindOf(std::u16string_view parameter, bool utilityEntry,
                      std::u16string_view updateName) {
  // Tested before the utility flag, so an empty parameter does nothing even when that flag is set.
  if (parameter.empty()) {
    return EntryKind::kNone;
  }
  if (utilityEntry) {
    return EntryKind::kUtilityCall;
  }
  if (IsDriverUpdateCommand(parameter, updateName)) {
    return EntryKind::kDriverUpdate;
  }
  return EntryKind::kProgram;
}

bool IsUtilityEntry(std::u16string_view parameter, std::u16string_view utilityText) {
  // An empty search text is found in every string, so without this test a missing "UTILITY" text
  // would make each entry a utility call. The name tests below rule out empty names for the same
  // reason.
  return !parameter.empty() && !utilityText.empty() && Contains(parameter, utilityText);
}

bool IsDriverUpdateCommand(std::u16string_view parameter, std::u16string_view updateName) {
  return !updateName.empty() && Contains(parameter, updateName);
}

bool IsDriverUpdateParameter(std::u16string_view parameter, std::u16string_view updateName) {
  if (updateName.empty() || parameter.empty() || !FitsTextBuffer(parameter)) {
    return false;
  }
  return Contains(ToUpperAscii(parameter), updateName);
}

bool IsInkOrderParameter(std::u16string_view parameter, std::u16string_view companionName) {
  if (companionName.empty() || parameter.empty() || !FitsTextBuffer(parameter)) {
    return false;
  }
  const std::u16string upper = ToUpperAscii(parameter);
  return Contains(upper, companionName) && Contains(upper, kMenuMark);
}

bool CompanionNameOf(std::u16string_view depExe, Text260& name) {
  name.Clear();
  if (depExe.empty() || !FitsTextBuffer(depExe)) {
    return false;
  }
  const std::size_t slash = depExe.rfind(u'\\');
  if (slash != std::u16string_view::npos && !name.Assign(ToUpperAscii(depExe.substr(slash + 1)))) {
    return false;
  }
  return true;
}

bool UpdateProgramOf(std::u16string_view driverUpdateName, Text260& name, Text260* folder) {
  name.Clear();
  if (folder != nullptr) {
    folder->Clear();
  }
  if (driverUpdateName.empty()) {
    return false;
  }
  // _wsplitpath reads up to the first NUL.
  std::u16string_view path = driverUpdateName.substr(0, driverUpdateName.find(u'\0'));
  std::u16string_view drive;
  if (path.size() >= 2 && path[1] == u':') {
    drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  const std::size_t lastSlash = path.find_last_of(u"\\/");
  std::u16string_view directory;
  if (lastSlash != std::u16string_view::npos) {
    directory = path.substr(0, lastSlash + 1);
    path.remove_prefix(lastSlash + 1);
  }
  const std::size_t dot = path.rfind(u'.');
  const std::u16string_view fileName = path.substr(0, dot);
  const std::u16string_view extension =
      dot == std::u16string_view::npos ? std::u16string_view() : path.substr(dot);

  if (!name.AssignJoined({Cut(fileName), Cut(extension)})) {
    return false;
  }
  name.Assign(ToUpperAscii(name.View()));
  if (folder != nullptr && !folder->AssignJoined({drive, Cut(directory)})) {
    name.Clear();
    return false;
  }
  return true;
}

std::u16string UpdateCommandOf(std::u16string_view parameter, std::u16string_view folder) {
  std::u16string command;
  command.reserve(parameter.size() + folder.size());
  bool folderPlaced = false;
  for (std::size_t i = 0; i < parameter.size(); ++i) {
    const char16_t next = i + 1 < parameter.size() ? parameter[i + 1] : u'\0';
    // The doubled sign is tested first and both characters are consumed. In "%%s%s" the first "s"
    // therefore stays plain text, and the folder goes in for the later "%s". A lone "%" at the end
    // sees NUL as its neighbour and is copied.
    if (parameter[i] == u'%' && next == u'%') {
      command += u'%';
      ++i;
    } else if (parameter[i] == u'%' && next == u's' && !folderPlaced) {
      command += folder;
      folderPlaced = true;
      ++i;
    } else {
      command += parameter[i];
    }
  }
  return command;
}

ShellCommand SplitUpdateCommand(std::u16string_view command) {
  const std::size_t slash = command.find(u'/');
  if (slash == std::u16string_view::npos) {
    return {std::u16string(command), {}};
  }
  std::u16string_view program = command.substr(0, slash);
  while (!program.empty() && IsWhiteSpace(program.back())) {
    program.remove_suffix(1);
  }
  return {std::u16string(program), std::u16string(command.substr(slash))};
}

// The returned views point into the parameter's own characters, which must outlive the entry.
ProgramEntry SplitProgramParameter(std::u16string_view parameter) {
  const std::size_t blank = parameter.find(u' ');
  if (blank == std::u16string_view::npos) {
    return {parameter, {}, false};
  }
  // Only the one blank is dropped. A parameter that ends in its first blank has empty arguments
  // but hasArguments true, so test the flag and not the text.
  return {parameter.substr(0, blank), parameter.substr(blank + 1), true};
}

std::u16string ProgramCmdFileText(std::u16string_view arguments, std::u16string_view printerName,
                                  std::u16string_view modelId, std::u16string_view driverName,
                                  std::u16string_view portName) {
  std::u16string text(arguments);
  // Each head brings its own leading line feed, which ends the line before it. Empty arguments
  // therefore leave an empty first line.
  const std::pair<std::u16string_view, std::u16string_view> lines[] = {
      {u"\n/P \"", printerName},
      {u"\n/M \"", modelId},
      {u"\n/D \"", driverName},
      {u"\n/O \"", portName},
  };
  for (const auto& [head, name] : lines) {
    text += head;
    text += name;
    text += u'"';
  }
  return text;
}

bool ProgramCmdFileCarries(std::u16string_view printerName, std::u16string_view modelId,
                           std::u16string_view driverName, std::u16string_view portName) {
  for (std::u16string_view name : {printerName, modelId, driverName, portName}) {
    if (name.find_first_of(u"\n\r\"") != std::u16string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace tq
