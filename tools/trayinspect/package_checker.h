// The check of a driver package, section by section: the class that walks it and the helpers
// its sections share. package_check.cpp runs it and checks a driver's values;
// check_setup_data_lines.cpp the setup-data file alone; check_profile.cpp the profile, its
// modules and the launcher; check_menu.cpp the menu plan's entries and separators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "driver/driver_file_state.h"
#include "driver/profile_sources.h"
#include "findings.h"
#include "ini_text.h"
#include "menu/menu_plan.h"
#include "menu/uty_call.h"
#include "package_check.h"
#include "setupdata/setup_data.h"

namespace trayinspect::package_check {

// What the tray makes of most texts of 260 characters or more.
inline constexpr char kNoValue[] = "the tray takes a text of 260 characters or more as no value";

std::string Quoted(std::u16string_view text);

// A finding's text for a file the tray does not take: WHAT, then why (MISSING for an absolute path
// that names nothing; else that the path is not absolute, so the tray does not DEED), then what
// follows for the package.
std::string NotTakenText(tq::DriverFileState state, const std::string& what, const char* missing,
                         const char* deed, const std::string& consequence);

// Answers the tray's questions from one setup-data file, whatever printer or driver is named, with
// the parser's own lookup.
class FileQuestion final : public tq::SetupDataQuestion {
 public:
  explicit FileQuestion(CSetupData& data) : data_(data) {}
  std::u16string GetValueByPrinter(std::u16string_view, std::u16string_view keyPath,
                                   std::u16string_view valueName) const override {
    return data_.FindValue(keyPath, valueName);
  }
  std::u16string GetValueByDriver(std::u16string_view, std::u16string_view keyPath,
                                  std::u16string_view valueName) const override {
    return data_.FindValue(keyPath, valueName);
  }

 private:
  CSetupData& data_;
};

class Checker {
 public:
  Checker(const PackageCheck& check, Findings& findings)
      : check_(check), findings_(findings), lines_(*check.system) {}

  void Run();

 private:
  friend class PackageMenuFacts;
  // The setup-data file alone: lines the reader ignores, values nobody can find.
  bool CheckSetupDataLines();
  void CheckDriver(const std::u16string& driver);
  // The line of the entry the tray's question finds, 0 when there is none.
  std::size_t LineOf(std::u16string_view keyPath, std::u16string_view valueName) const {
    const CRegEnterItem* entry = lines_.FindEntry(keyPath, valueName);
    return entry != nullptr ? entry->line : 0;
  }
  std::u16string Ask(std::u16string_view keyPath, std::u16string_view valueName) const {
    return printer_.empty() ? question_->GetValueByDriver(driver_, keyPath, valueName)
                            : question_->GetValueByPrinter(printer_, keyPath, valueName);
  }
  std::u16string AskDriver(std::u16string_view valueName) const {
    return Ask(driverKey_.View(), valueName);
  }
  std::u16string AskMenu(std::u16string_view valueName) const {
    return Ask(menuKey_.View(), valueName);
  }
  // Whether the resource module can be asked for its texts.
  bool ModulesOpen() const { return check_.modules != nullptr && !resModule_.empty(); }
  // The length of the resource module's string ID; nothing when it has none or cannot be asked.
  std::optional<std::size_t> EntryTextLength(std::uint32_t id) const {
    return ModulesOpen() ? check_.modules->StringLength(resModule_, id) : std::nullopt;
  }
  std::u16string UtilityText() const {
    return tq::UtilityTextOf(*sources_, driver_, printer_, model_);
  }
  // A value the tray asks as text: a number reads as none, and a text of 260 characters or more
  // as WHEN_LONG says (null: its caller tells what the tray makes of it).
  void CheckAskedText(std::u16string_view keyPath, std::u16string_view valueName, bool needed,
                      const char* whenLong);
  void CheckProfile();
  void CheckLanguages(const std::u16string& profile, const IniText& profileText);
  void CheckModules(const std::u16string& profile, const IniText& profileText);
  void CheckMenu();
  void CheckEntry(const tq::MenuPlan& plan, const tq::PlannedEntry& planned);
  void CheckUtilityEntry(const std::string& entry, std::size_t line,
                         const std::u16string& parameter);
  void CheckUpdateEntry(const std::string& entry, std::size_t line,
                        const std::u16string& parameter);
  void CheckProgramEntry(const std::string& entry, std::size_t line,
                         const tq::PlannedEntry& planned);
  void CheckSeparators(const tq::MenuPlan& plan);
  void CheckLauncher();
  // Every file the package names is judged by the tray's own rule: a path that is not absolute
  // is refused, and never looked for relative to this tool's current directory.
  tq::DriverFileState FileState(std::u16string_view path) const {
    return tq::DriverFileStateOf(*check_.files, path);
  }
  const std::u16string& Sd() const { return check_.setupDataFile; }

  const PackageCheck& check_;
  Findings& findings_;
  CSetupData lines_;
  std::optional<FileQuestion> fileQuestion_;
  const tq::SetupDataQuestion* question_ = nullptr;
  std::optional<tq::ProfileSources> sources_;
  std::u16string printer_;
  std::u16string driver_;
  std::u16string model_;
  tq::Text260 driverKey_;
  tq::Text260 menuKey_;
  std::u16string resModule_;
  std::u16string bmpModule_;
  tq::Text260 updateName_;
  tq::Text260 updateFolder_;
};

}  // namespace trayinspect::package_check
