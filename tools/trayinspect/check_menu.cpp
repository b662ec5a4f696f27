// The check of the driver's menu entries: the tray's own menu plan, answered from the package,
// walked entry by entry with what a click on each does, and its separators.
#include "package_checker.h"

#include <algorithm>

#include "base/menu_ids.h"
#include "base/registry_paths.h"
#include "base/text_util.h"
#include "menu/menu_commands.h"
#include "menu/separator_list.h"

namespace trayinspect::package_check {
namespace {

// " /U" or " /u" and a digit: written as a utility call.
bool LooksLikeUtilityCall(std::u16string_view parameter) {
  // The search resumes one character after each hit, so an earlier switch does not hide a later
  // call: in "a.dll /x /U2" the hit at 5 fails on the x, and the one at 8 finds U and 2.
  for (std::size_t at = parameter.find(u" /"); at != std::u16string_view::npos;
       at = parameter.find(u" /", at + 1)) {
    // The length test comes first because it covers both reads after it; a text that ends in " /U"
    // has no digit to read and does not count.
    if (at + 3 < parameter.size() && (parameter[at + 2] == u'U' || parameter[at + 2] == u'u') &&
        tq::IsDecimalDigit(parameter[at + 3])) {
      return true;
    }
  }
  return false;
}

}  // namespace

using tq::ToUtf8;

// The tray's menu plan answers from the package: the questions as the tray asks them, the
// resource module's texts when the modules can be opened, and, for an installed printer, the
// registry as the tray reads it.
class PackageMenuFacts final : public tq::MenuFacts {
 public:
  // Keeps references only, so it must not outlive the checker or the check. CheckMenu makes it as
  // a temporary for the one PlanMenu call.
  PackageMenuFacts(const Checker& checker, const PackageCheck& check)
      : checker_(checker), check_(check) {}
  bool MenuKeyFits() const override { return true; }
  std::u16string DepExe() const override { return checker_.AskDriver(tq::kDepExeValue); }
  std::u16string DriverUpdateName() const override {
    return checker_.AskDriver(tq::kDriverUpdateValue);
  }
  std::u16string Separators() const override { return checker_.AskMenu(tq::kSeparatorsValue); }
  std::u16string EntryParameter(std::uint32_t id) const override {
    return checker_.AskMenu(tq::ToDecimal(id));
  }
  // The lookup may be unset and is tested before the call; every identifier then gets nullopt, the
  // same as no answer from the registry.
  std::optional<std::u16string> RegistryEntryParameter(std::uint32_t id) const override {
    return check_.registryMenuValue ? check_.registryMenuValue(id) : std::nullopt;
  }
  std::optional<bool> InkOrderKeyExists() const override { return check_.inkOrderKeyExists; }
  // Has three answers: nullopt while the modules are not open, because nothing is known about the
  // text; false when they are open and the string is missing or empty; true for a length above 0.
  std::optional<bool> HasEntryText(std::uint32_t id) const override {
    const std::optional<std::size_t> length = checker_.EntryTextLength(id);
    if (!checker_.ModulesOpen()) {
      return std::nullopt;
    }
    return length.value_or(0) > 0;
  }
  std::u16string UtilityText() const override { return checker_.UtilityText(); }

 private:
  const Checker& checker_;
  const PackageCheck& check_;
};

// Makes the plan first and stores the update program's name and folder in members, because the
// checks of the single entries read them. The two driver values are judged next, then the entries,
// and the separators last.
void Checker::CheckMenu() {
  const tq::MenuPlan plan = tq::PlanMenu(PackageMenuFacts(*this, check_));
  updateName_ = plan.updateName;
  updateFolder_ = plan.updateFolder;
  const std::u16string depExe = AskDriver(tq::kDepExeValue);
  // An absent value is no finding. The length test keeps this message to values that fit, as for a
  // longer one the missing backslash need not be the cause.
  if (!depExe.empty() && plan.companionName.Empty() && depExe.size() <= tq::Text260::kMaxLength) {
    findings_.Warning(Sd(), LineOf(driverKey_.View(), tq::kDepExeValue),
                      "\"DepExe\" has no backslash: the tray takes no companion name and so "
                      "knows no ink-order entry");
  }
  const std::u16string update = AskDriver(tq::kDriverUpdateValue);
  const std::size_t updateLine = LineOf(driverKey_.View(), tq::kDriverUpdateValue);
  if (updateName_.Empty()) {
    // With no value at all the empty name is expected, so nothing is reported.
    if (!update.empty()) {
      findings_.Warning(Sd(), updateLine,
                        "\"DriverUpdateName\" gives no program name of less than 260 characters: "
                        "the tray knows no driver-update entry");
    }
  } else if (!tq::EqualsIgnoreAsciiCase(updateFolder_.Str() + updateName_.Str(), update)) {
    findings_.Warning(Sd(), updateLine,
                      "\"DriverUpdateName\" has a directory or file name of more than 255 "
                      "characters, which the tray cuts: it looks for " +
                          Quoted(updateName_.View()) + " in the entries and gives their \"%s\" " +
                          Quoted(updateFolder_.View()));
  } else if (const tq::DriverFileState state = FileState(update);
             state != tq::DriverFileState::kPresent) {
    findings_.Error(
        Sd(), updateLine,
        NotTakenText(state, "the driver-update program " + Quoted(update), "does not exist",
                     "hand it to the shell", "the driver-update entry starts nothing"));
  }
  // Without a menu key there are no entries or separators to judge; the driver values above are
  // judged all the same.
  if (plan.end == tq::PlanEnd::kNoMenuKey) {
    return;
  }

  // Every identifier's value as the tray asks it, then what the plan makes of its entry.
  auto planned = plan.entries.begin();
  for (std::uint32_t id = tq::kExMenuFirstId; id <= tq::kExMenuLastId; ++id) {
    CheckAskedText(menuKey_.View(), tq::ToDecimal(id), false,
                   "the tray shows the entry, but its ink-order and driver-update tests take a "
                   "text of 260 characters or more as none: it is never the ink-order entry and "
                   "never shows the shield");
    // The iterator moves only on a match, so plan.entries must be in ascending order of identifier
    // without repeats. An entry out of order would hold it in place and leave the rest unchecked.
    // Identifiers between two planned entries are passed over here.
    if (planned != plan.entries.end() && planned->id == id) {
      CheckEntry(plan, *planned++);
    }
  }
  CheckSeparators(plan);
}

// Goes from what the user sees to what a click does. A missing text ends the check, because an
// entry left out of the menu cannot be clicked; an overlong text or a missing picture only warns,
// and the command is still examined.
void Checker::CheckEntry(const tq::MenuPlan& plan, const tq::PlannedEntry& planned) {
  const std::u16string& parameter = planned.parameter;
  const unsigned id = planned.id;
  const std::u16string idText = tq::ToDecimal(id);
  const std::size_t line = LineOf(menuKey_.View(), idText);
  const std::string entry = "entry " + std::to_string(id);

  if (planned.shown == tq::EntryShown::kNoText) {
    findings_.Warning(Sd(), line,
                      entry + " has no text (string " + std::to_string(planned.textId) + " of " +
                          Quoted(resModule_) + "): the tray leaves it out");
    return;
  }
  // An unknown length is skipped, and a text of exactly kMaxLength characters passes.
  if (const std::optional<std::size_t> length = EntryTextLength(planned.textId);
      length && *length > tq::Text260::kMaxLength) {
    findings_.Warning(resModule_, 0,
                      "string " + std::to_string(planned.textId) + " is " +
                          std::to_string(*length) +
                          " characters long: the tray shows its first 259");
  }
  // ModulesOpen() must stay in front, as it guards the use of check_.modules; an empty module name
  // leaves nothing to ask for the bitmap.
  if (ModulesOpen() && !bmpModule_.empty() &&
      !check_.modules->HasBitmap(bmpModule_, planned.pictureId)) {
    findings_.Warning(Sd(), line,
                      entry + " has no bitmap " + std::to_string(planned.pictureId) + " in " +
                          Quoted(bmpModule_) + ": it shows without a picture");
  }

  // The plan has already settled the kind, so each check below judges the parameter only in the
  // form that its click uses.
  switch (planned.kind) {
    case tq::EntryKind::kUtilityCall:
      CheckUtilityEntry(entry, line, parameter);
      break;
    case tq::EntryKind::kDriverUpdate:
      CheckUpdateEntry(entry, line, parameter);
      break;
    case tq::EntryKind::kProgram:
      CheckProgramEntry(entry, line, planned);
      break;
    case tq::EntryKind::kNone:
      break;  // never planned
  }
  // Comes after the switch, so that a hidden entry has its command checked too: it can be clicked
  // once the key exists.
  if (planned.shown == tq::EntryShown::kInkOrderHidden) {
    tq::Text260 key;
    tq::BuildInkOrderKey(driver_, key);
    // The clause names the registry only when the ink-order decision came from there, since the
    // package's own values would not explain it.
    const std::string byRegistry = plan.inkOrder.fromRegistry
                                       ? " (so the registry's menu key HKEY_LOCAL_MACHINE\\" +
                                             ToUtf8(menuKey_.View()) + " says)"
                                       : std::string();
    findings_.Warning(Sd(), line,
                      entry + " is the ink-order entry" + byRegistry +
                          ": it stays hidden while the key HKEY_LOCAL_MACHINE\\" +
                          ToUtf8(key.View()) + " is missing");
  }
}

// Follows a click step by step: split the parameter, judge the number, find the module, find its
// export. Only a failed split ends the check early, as there is then neither a module nor a number
// to go on with.
void Checker::CheckUtilityEntry(const std::string& entry, std::size_t line,
                                const std::u16string& parameter) {
  // Only a warning, because the utility call wins over the update program; the checks below
  // therefore still apply.
  if (tq::IsDriverUpdateCommand(parameter, updateName_.View())) {
    findings_.Warning(Sd(), line,
                      entry +
                          " names both the utility module and the update program: it runs "
                          "as a utility call");
  }
  tq::Text260 module;
  std::int32_t number = 0;
  if (!tq::SplitUtyParam(parameter, module, number)) {
    findings_.Error(Sd(), line,
                    entry +
                        " is a utility entry without \" /U\" and a number (letter case "
                        "counts): a click does nothing");
    return;
  }
  // No return here: the click loads the module even for a number that is never called. Number 5
  // gets this warning and its file is still looked for, while 11 passes on without one.
  if (!tq::IsUtyCalled(number)) {
    findings_.Warning(Sd(), line,
                      entry + ": utility number " + std::to_string(number) +
                          " is never called (only 1, 2, 3 and 11 are): a click loads the "
                          "module and does nothing");
  }
  const tq::DriverFileState state = FileState(module.View());
  // The export is asked for only when the file is present, modules can be read and the number is
  // called. For number 5 the check ends with the file, as no export would be used.
  if (state != tq::DriverFileState::kPresent) {
    findings_.Error(Sd(), line,
                    NotTakenText(state, entry + ": the utility module " + Quoted(module.View()),
                                 "does not exist", "load it", "a click does nothing"));
  } else if (check_.modules != nullptr && tq::IsUtyCalled(number) &&
             !check_.modules->HasExport(module.View(), tq::UtyExportName(number))) {
    findings_.Error(module.View(), 0,
                    std::string("does not export ") + tq::UtyExportName(number) + ", which " +
                        entry + " calls: a click does nothing");
  }
}

// A command without "%s" is only warned about, and its program is still looked for, because the
// tray uses the command unchanged.
void Checker::CheckUpdateEntry(const std::string& entry, std::size_t line,
                               const std::u16string& parameter) {
  if (parameter.find(u"%s") == std::u16string::npos) {
    findings_.Warning(Sd(), line,
                      entry +
                          ": the update command has no \"%s\": it is used unchanged, "
                          "without the update program's folder");
  }
  const tq::ShellCommand command =
      tq::SplitUpdateCommand(tq::UpdateCommandOf(parameter, updateFolder_.View()));
  const tq::DriverFileState state = FileState(command.program);
  if (state != tq::DriverFileState::kPresent) {
    findings_.Error(
        Sd(), line,
        NotTakenText(state, entry + ": the update command's program " + Quoted(command.program),
                     "does not exist", "hand it to the shell", "the shell starts nothing"));
  }
}

// Handles the entries that are neither a utility call nor an update command. The first two
// findings concern entries that resemble one of those; neither ends the check, because a click
// still starts the parameter as a program.
void Checker::CheckProgramEntry(const std::string& entry, std::size_t line,
                                const tq::PlannedEntry& planned) {
  const std::u16string& parameter = planned.parameter;
  // The shield and the kind come from tests that treat letter case differently. With the update
  // name "Upd.exe", the parameter "upd.exe -x" gets the shield but stays a plain program.
  if (planned.shield) {
    findings_.Error(Sd(), line,
                    entry + " names the update program in other letter case than " +
                        Quoted(updateName_.View()) +
                        ": it is drawn with the shield but started as a plain program");
  }
  if (LooksLikeUtilityCall(parameter)) {
    findings_.Warning(Sd(), line,
                      entry +
                          " looks like a utility call, but the profile's \"UTILITY\" text "
                          "is not in it: it is started as a program");
  }
  // The program ends at the first blank: "a.exe -x" looks for "a.exe", and "C:\My Tools\a.exe"
  // looks for "C:\My".
  const tq::ProgramEntry program = tq::SplitProgramParameter(parameter);
  // An empty name is reported apart, since there would be no file to ask FileState for.
  if (program.program.empty()) {
    findings_.Error(Sd(), line,
                    entry +
                        " begins with a blank: it names no program and a click starts "
                        "nothing");
  } else if (const tq::DriverFileState state = FileState(program.program);
             state != tq::DriverFileState::kPresent) {
    findings_.Error(Sd(), line,
                    NotTakenText(state,
                                 entry + ": the program " + Quoted(program.program) +
                                     " (the parameter up to its first blank)",
                                 "does not exist", "start it", "a click starts nothing"));
  }
}

// Reports at most one field that places no separator, the first: matching stops there, so the
// fields after it are blocked whatever they hold.
void Checker::CheckSeparators(const tq::MenuPlan& plan) {
  const std::size_t line = LineOf(menuKey_.View(), tq::kSeparatorsValue);
  // Returns before the list is read, as a plan that ended this way adds no entries for separators
  // to stand between.
  if (plan.end == tq::PlanEnd::kSeparatorsTooLong) {
    findings_.Error(Sd(), line,
                    "\"Separators\" is 260 characters or more: the tray adds no extra entries at "
                    "all");
    return;
  }
  const tq::SeparatorList& list = plan.separators;
  // Ordinals count shown entries only. Of five planned entries with one hidden, four count, and
  // the ordinal 5 is already past the end.
  const std::size_t shown = static_cast<std::size_t>(std::count_if(
      plan.entries.begin(), plan.entries.end(),
      [](const tq::PlannedEntry& entry) { return entry.shown == tq::EntryShown::kShown; }));
  // Fields beyond the limit are not read, so they count neither as unused nor as blocked below.
  const std::size_t read = std::min(list.FieldCount(), tq::SeparatorList::kMaxOrdinals);
  if (list.FieldCount() > read) {
    findings_.Warning(Sd(), line,
                      "\"Separators\" has " + std::to_string(list.FieldCount()) +
                          " fields: the tray reads the first 79");
  }
  // Every field read has placed its separator. This return also keeps the index below within the
  // ordinals read.
  if (list.Used() >= read) {
    return;
  }
  const std::size_t field = list.Used();
  const std::int32_t ordinal = list.Ordinals()[field];
  // With four fields read and one used, the index is 1, so the message names field 2 and 4 - 1 - 1
  // = 2 fields blocked after it.
  const std::size_t blocked = read - field - 1;
  const std::string after =
      blocked == 0 ? "" : " and blocks the " + std::to_string(blocked) + " after it";
  const std::string where = "\"Separators\" field " + std::to_string(field + 1);
  // Must come before the comparison with the count: cast to size_t, an ordinal of -1 would become
  // a huge number and be reported as past the last entry.
  if (ordinal <= 0) {
    findings_.Warning(Sd(), line, where + " is no positive number: it places no separator" + after);
  } else if (static_cast<std::size_t>(ordinal) > shown) {
    findings_.Warning(Sd(), line,
                      where + ", " + std::to_string(ordinal) + ", is past the " +
                          std::to_string(shown) + " entries shown: it places no separator" + after);
  } else {
    // What remains is a positive ordinal within the shown entries that still went unused, so the
    // walk had already passed it. With five entries shown, "3,3" uses the first 3 and is stuck at
    // the second, and "4,2" is stuck at the 2.
    findings_.Warning(Sd(), line,
                      where + ", " + std::to_string(ordinal) +
                          ", is not larger than the one before it: it never matches" + after);
  }
}

}  // namespace trayinspect::package_check
