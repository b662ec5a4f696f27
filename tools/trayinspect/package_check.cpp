#include "package_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "base/fixed_text.h"
#include "base/path_text.h"
#include "base/text_util.h"
#include "driver/driver_file_state.h"
#include "driver/language_section.h"
#include "driver/profile_locations.h"
#include "ini_text.h"
#include "base/menu_ids.h"
#include "menu/menu_commands.h"
#include "menu/menu_plan.h"
#include "base/registry_paths.h"
#include "menu/separator_list.h"
#include "menu/uty_call.h"
#include "setupdata/setup_data.h"

namespace trayinspect {
namespace {

using tq::ToUtf8;

// What the tray makes of most texts of 260 characters or more.
constexpr char kNoValue[] = "the tray takes a text of 260 characters or more as no value";

std::string Quoted(std::u16string_view text) {
  return "\"" + ToUtf8(text) + "\"";
}

// A finding's text for a file the tray does not take: WHAT, then why (MISSING for an absolute path
// that names nothing; else that the path is not absolute, so the tray does not DEED), then what
// follows for the package.
std::string NotTakenText(tq::DriverFileState state, const std::string& what, const char* missing,
                         const char* deed, const std::string& consequence) {
  if (state == tq::DriverFileState::kNotAbsolute) {
    return what + " is not an absolute path: the tray does not " + deed + "; " + consequence;
  }
  return what + " " + missing + ": " + consequence;
}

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

// Collects the lines the parser leaves out.
class SkipList final : public tq::SetupDataSkipSink {
 public:
  void Skipped(const tq::SetupDataSkip& skip) override { skips.push_back(skip); }
  std::vector<tq::SetupDataSkip> skips;
};

// Whether a condition token holds on any system the tray knows of, in either build.
bool IsKnownCondition(const CSetupData& data, std::u16string_view token) {
  static const tq::OsVersion kSystems[] = {{tq::kPlatformWin9x, 4, 10}, {tq::kPlatformNt, 4, 0},
                                           {tq::kPlatformNt, 5, 0},     {tq::kPlatformNt, 5, 1},
                                           {tq::kPlatformNt, 6, 1},     {tq::kPlatformNt, 10, 0}};
  if (tq::EqualsIgnoreAsciiCase(token, u"BUILD32")) {
    return true;
  }
  for (const tq::OsVersion& version : kSystems) {
    const tq::FixedSystemInfo system(version, data.System().SystemDirectory());
    if (CSetupData(system).CheckOsCondition(token)) {
      return true;
    }
  }
  return false;
}

// " /U" or " /u" and a digit: written as a utility call.
bool LooksLikeUtilityCall(std::u16string_view parameter) {
  for (std::size_t at = parameter.find(u" /"); at != std::u16string_view::npos;
       at = parameter.find(u" /", at + 1)) {
    if (at + 3 < parameter.size() && (parameter[at + 2] == u'U' || parameter[at + 2] == u'u') &&
        tq::IsDecimalDigit(parameter[at + 3])) {
      return true;
    }
  }
  return false;
}

std::string SkipMessage(const tq::SetupDataSkip& skip, std::u16string_view key) {
  const std::string line = ToUtf8(tq::ToUpperAscii(key)) + " line";
  switch (skip.reason) {
    case tq::kSkipNoPathName:
      return line + " has no path name: the reader ignores it";
    case tq::kSkipNoKey:
      return line + " names no key: the reader ignores it";
    case tq::kSkipKeyNotQuoted:
      return line + "'s key is not in double quotes: the reader ignores it";
    case tq::kSkipKeyNotUnderRoot:
      return line +
             "'s key does not contain \"HKEY_LOCAL_MACHINE\\\" written so (letter case "
             "counts): the reader ignores it";
    case tq::kSkipEmptyKeyPath:
      return line + " names no key below HKEY_LOCAL_MACHINE: the reader ignores it";
    case tq::kSkipNoValueName:
      return line +
             "'s value name is missing, empty or not in double quotes: the reader "
             "ignores it";
    case tq::kSkipNoData:
      return line +
             " has no data (\"//\" starts a comment even inside quotes): the reader "
             "ignores it";
    case tq::kSkipNoText:
      return line +
             "'s data gives no text (a plain text must be in double quotes; a macro is "
             "DRIVERDIR or SYSTEMDIR in capitals, followed directly by +\"text\"): the "
             "reader ignores it";
    default:
      return line + " is ignored";
  }
}

class Checker {
 public:
  friend class PackageMenuFacts;
  Checker(const PackageCheck& check, Findings& findings)
      : check_(check), findings_(findings), lines_(*check.system) {}

  void Run();

 private:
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

void Checker::Run() {
  if (!CheckSetupDataLines()) {
    return;
  }
  fileQuestion_.emplace(lines_);
  question_ = check_.question != nullptr ? check_.question : &*fileQuestion_;
  printer_ = check_.printerName;

  std::vector<std::u16string> drivers;
  if (!check_.driverName.empty()) {
    drivers.push_back(check_.driverName);
  } else {
    // Every driver key the file declares: "...\Driver\NAME" with nothing below it.
    constexpr std::u16string_view kPrefix = tq::kDriverKeyPrefix;
    lines_.ForEachPath([&](const CRegPathItem& item) {
      if (item.keyPath.size() > kPrefix.size() &&
          tq::EqualsIgnoreAsciiCase(std::u16string_view(item.keyPath).substr(0, kPrefix.size()),
                                    kPrefix) &&
          item.keyPath.find(u'\\', kPrefix.size()) == std::u16string::npos) {
        drivers.push_back(item.keyPath.substr(kPrefix.size()));
      }
      return true;
    });
    if (drivers.empty()) {
      findings_.Error(Sd(), 0,
                      "no REGPATH line declares a driver key \"" + ToUtf8(kPrefix) +
                          "NAME\": the tray finds no profile, launcher or menu entries here");
    }
  }
  for (const std::u16string& driver : drivers) {
    CheckDriver(driver);
  }
}

bool Checker::CheckSetupDataLines() {
  findings_.NameFile(Sd());
  std::string bytes;
  if (!check_.readFile(Sd(), bytes) || bytes.empty()) {
    findings_.Error(Sd(), 0,
                    "cannot be read or is empty: every question of the tray gets no answer, and "
                    "without a profile it does not start");
    return false;
  }

  // The "Install" section line by line: lines that are not REGPATH or REGENTER values.
  CSetupDataReader reader;
  reader.LoadBytes(bytes);
  if (!reader.FindSection(u"Install")) {
    findings_.Error(Sd(), 0,
                    "has no [Install] section: every question of the tray gets no answer, and "
                    "without a profile it does not start");
    return false;
  }
  std::map<std::size_t, std::u16string> keyOfLine;
  std::u16string_view line;
  while (reader.NextSectionLine(line)) {
    std::u16string_view key;
    std::u16string_view value;
    if (!CSetupDataReader::SplitKeyLine(line, key, value)) {
      findings_.Warning(Sd(), reader.LineNumber(),
                        "not a NAME=VALUE line (or one side is empty): the reader ignores it");
    } else if (!tq::EqualsIgnoreAsciiCase(key, u"REGPATH") &&
               !tq::EqualsIgnoreAsciiCase(key, u"REGENTER")) {
      findings_.Warning(Sd(), reader.LineNumber(),
                        "key " + Quoted(key) +
                            " is not read: only REGPATH and REGENTER lines describe the registry");
    } else {
      keyOfLine[reader.LineNumber()] = std::u16string(key);
    }
  }

  // The REGPATH and REGENTER lines through the tray's own parser.
  SkipList skips;
  lines_.ReportSkipsTo(&skips);
  CSetupDataReader full;
  full.LoadBytes(bytes);
  lines_.ReadPaths(full);
  lines_.ReadEnters(full, check_.driverDirectory);
  lines_.ReportSkipsTo(nullptr);

  bool noDirectoryTold = false;
  for (const tq::SetupDataSkip& skip : skips.skips) {
    if (skip.reason == tq::kSkipReplaced) {
      continue;  // a value written again for other systems, as intended
    }
    if (skip.reason == tq::kSkipNoDriverDirectory) {
      if (!noDirectoryTold) {
        findings_.Error(Sd(), skip.line,
                        "there is no driver directory: no REGENTER line gives a value");
        noDirectoryTold = true;
      }
      continue;
    }
    if (skip.reason == tq::kSkipNoConditionHolds) {
      // A line for other systems is intended; a condition that never holds anywhere is not.
      for (const std::u16string& token : skip.conditions) {
        if (!IsKnownCondition(lines_, token)) {
          findings_.Warning(Sd(), skip.line,
                            "condition " + Quoted(token) +
                                " is not known and never holds: the line never applies");
        }
      }
      continue;
    }
    findings_.Warning(Sd(), skip.line, SkipMessage(skip, keyOfLine[skip.line]));
  }

  // Kept lines that no question can reach.
  std::map<std::u16string, const CRegPathItem*> firstOfKey;
  std::set<std::u16string> pathNames;
  lines_.ForEachPath([&](const CRegPathItem& item) {
    const std::u16string key = tq::ToUpperAscii(item.keyPath);
    const auto [first, added] = firstOfKey.emplace(key, &item);
    if (!added && !tq::EqualsIgnoreAsciiCase(first->second->pathName, item.pathName)) {
      findings_.Warning(Sd(), item.line,
                        "key already declared on line " + std::to_string(first->second->line) +
                            " as " + Quoted(first->second->pathName) +
                            ": questions find only that one, so the values of " +
                            Quoted(item.pathName) + " are never read");
    }
    pathNames.insert(tq::ToUpperAscii(item.pathName));
    return true;
  });
  std::map<std::u16string, std::size_t> firstOfValue;
  lines_.ForEachEnter([&](const CRegEnterItem& item) {
    if (pathNames.count(tq::ToUpperAscii(item.pathName)) == 0) {
      findings_.Warning(Sd(), item.line,
                        "path name " + Quoted(item.pathName) +
                            " is declared by no REGPATH line: no question finds this value");
      return true;
    }
    const std::u16string id =
        tq::ToUpperAscii(item.pathName) + u"\n" + tq::ToUpperAscii(item.valueName);
    const auto [first, added] = firstOfValue.emplace(id, item.line);
    if (!added) {
      findings_.Warning(Sd(), item.line,
                        "value " + Quoted(item.valueName) + " of " + Quoted(item.pathName) +
                            " is already given on line " + std::to_string(first->second) +
                            ", not directly before: the tray uses that line, never this one");
    }
    return true;
  });
  if (!lines_.LoadFromBytes(bytes, check_.driverDirectory)) {
    findings_.Error(Sd(), 0,
                    "no REGPATH line with a REGENTER line applies here: the tray sees no setup "
                    "data at all and does not start");
    return false;
  }
  lines_.ForEachPath([](const CRegPathItem&) { return false; });  // the lists, with lines
  return true;
}

void Checker::CheckAskedText(std::u16string_view keyPath, std::u16string_view valueName,
                             bool needed, const char* whenLong) {
  const CRegEnterItem* entry = lines_.FindEntry(keyPath, valueName);
  if (entry == nullptr) {
    return;
  }
  if (entry->type != REG_TYPE_SZ) {
    const std::string message =
        Quoted(valueName) + " is a number: the tray asks for text and finds no value";
    needed ? findings_.Error(Sd(), entry->line, message)
           : findings_.Warning(Sd(), entry->line, message);
  } else if (whenLong != nullptr && entry->text.size() > tq::Text260::kMaxLength) {
    const std::string message = Quoted(valueName) + " is " + std::to_string(entry->text.size()) +
                                " characters long: " + whenLong;
    needed ? findings_.Error(Sd(), entry->line, message)
           : findings_.Warning(Sd(), entry->line, message);
  }
}

void Checker::CheckDriver(const std::u16string& driver) {
  driver_ = driver;
  resModule_.clear();
  bmpModule_.clear();
  updateName_.Clear();
  updateFolder_.Clear();
  if (!tq::BuildDriverKey(driver_, driverKey_) || !tq::BuildMenuKey(driver_, menuKey_)) {
    findings_.Error(Sd(), 0,
                    "the driver key of " + Quoted(driver_) +
                        " does not fit 260 characters: the tray finds none of its values");
    return;
  }
  sources_.emplace(tq::ProfileSources{*question_, *check_.files});

  for (const char16_t* name :
       {u"Profile", u"InstallPath", u"TQLNCH", u"ModelID", u"DepExe", u"MapFileName"}) {
    CheckAskedText(driverKey_.View(), name, std::u16string_view(name) == u"Profile", kNoValue);
  }
  CheckAskedText(driverKey_.View(), tq::kDriverUpdateValue, false, nullptr);

  model_ = check_.modelId;
  if (model_.empty()) {
    model_ = Ask(driverKey_.View(), u"ModelID");
    if (model_.empty()) {
      findings_.Error(Sd(), 0,
                      "the driver key of " + Quoted(driver_) +
                          " has no \"ModelID\": a start that names no model finds no profile");
      return;
    }
  }

  CheckProfile();
  CheckLauncher();
  CheckMenu();

  if (!check_.addOnModule.empty()) {
    const tq::DriverFileState addOn = FileState(check_.addOnModule);
    if (addOn != tq::DriverFileState::kPresent) {
      findings_.Error(check_.addOnModule, 0,
                      NotTakenText(addOn, "the add-on module", "is missing", "load it",
                                   "on Windows NT 5 and later the tray does not start"));
    } else if (check_.modules != nullptr) {
      for (const unsigned ordinal : {4u, 7u}) {
        if (!check_.modules->HasOrdinal(check_.addOnModule, ordinal)) {
          findings_.Warning(check_.addOnModule, 0,
                            "exports no ordinal " + std::to_string(ordinal) + ": the tray cannot " +
                                (ordinal == 4 ? "open the ink-order key through the add-on"
                                              : "close a key the add-on opened"));
        }
      }
    }
  }
}

void Checker::CheckProfile() {
  tq::Text260 found;
  std::u16string profile = check_.profile;
  if (profile.empty()) {
    if (!GetDatPath(*sources_, driver_, model_, printer_, found)) {
      const std::size_t line = LineOf(driverKey_.View(), u"Profile");
      findings_.Error(Sd(), line,
                      "the tray finds no driver profile (\"Profile\" names no existing file and "
                      "the profile key names none for " +
                          Quoted(model_) + "): it does not start");
      return;
    }
    profile = found.Str();
  }
  const tq::DriverFileState state = FileState(profile);
  if (state == tq::DriverFileState::kNotAbsolute) {
    // Only the profile key's value can be relative here: the tray takes it untested.
    findings_.Error(Sd(), LineOf(tq::kProfileKey, model_),
                    "the driver profile " + Quoted(profile) +
                        " is not an absolute path: the tray reads whatever that names from the "
                        "folder it runs in (a bare name: from the Windows folder), not from this "
                        "package, so nothing in it is checked");
    return;
  }
  std::string bytes;
  if (state == tq::DriverFileState::kMissing || !check_.readFile(profile, bytes)) {
    findings_.Error(profile, 0, "the driver profile is missing: the tray does not start");
    return;
  }
  findings_.NameFile(profile);
  const IniText text(bytes);
  if (text.LineOfSection(model_) == 0) {
    findings_.Error(profile, 0,
                    "has no section [" + ToUtf8(model_) +
                        "]: the tray finds no printer or bitmap module and no utility entries "
                        "for this model");
  }
  CheckLanguages(profile, text);
  CheckModules(profile, text);
}

void Checker::CheckLanguages(const std::u16string& profile, const IniText& profileText) {
  const std::u16string section = check_.readSection(profile, u"Language");
  const std::vector<tq::LanguageEntry> entries = tq::SplitLanguageSection(section);
  if (entries.empty()) {
    findings_.Error(profile, profileText.LineOfSection(u"Language"),
                    "lists no language in [Language]: the tray finds no resource module and does "
                    "not start");
    return;
  }
  // The module is looked for in the profile's folder.
  auto directory = tq::DirectoryOf(profile);
  if (!directory) {
    directory = tq::DirectoryOf(profile, u'/');
  }
  for (const tq::LanguageEntry& entry : entries) {
    const std::size_t line = profileText.LineOfKey(u"Language", entry.sectionName);
    tq::Text260 name;
    check_.files->ReadProfileString(profile, entry.sectionName, u"ResDll", name);
    if (name.Empty()) {
      findings_.Warning(profile, line,
                        "language " + Quoted(entry.sectionName) + " has no \"ResDll\" in [" +
                            ToUtf8(entry.sectionName) +
                            "]: its users get US English or the first language whose module is "
                            "present");
      continue;
    }
    const std::u16string module =
        directory ? std::u16string(*directory) + u"\\" + name.Str() : name.Str();
    if (FileState(module) != tq::DriverFileState::kPresent) {
      findings_.Warning(profile, line,
                        "language " + Quoted(entry.sectionName) + ": its module " +
                            Quoted(name.View()) +
                            " is not in the profile's folder: its users get US English or the "
                            "first language whose module is present");
    }
  }
}

void Checker::CheckModules(const std::u16string& profile, const IniText& profileText) {
  tq::Text260 path;
  // The resource module: menu 801 and every entry's text.
  if (!GetResDllPath(*sources_, driver_, model_, printer_, path)) {
    findings_.Error(profile, profileText.LineOfSection(u"Language"),
                    "no language's resource module is present: the tray shows \"no file\" and "
                    "does not start");
  } else {
    resModule_ = path.Str();
    const tq::DriverFileState state = FileState(resModule_);
    if (state != tq::DriverFileState::kPresent) {
      findings_.Error(resModule_, 0,
                      NotTakenText(state, "the resource module", "is missing here", "load it",
                                   "the tray shows \"no file\" and does not start"));
      resModule_.clear();
    } else if (check_.modules != nullptr && !check_.modules->HasMenu(resModule_, tq::kTrayMenuId)) {
      findings_.Error(resModule_, 0, "has no menu 801: the tray shows its icon without a menu");
    }
  }

  // The bitmap module: the icons and the entries' pictures.
  if (!GetBmpDllPath(*sources_, driver_, model_, printer_, path)) {
    findings_.Warning(profile, profileText.LineOfSection(model_),
                      "no \"BmpDll\" (or one of 259 characters or more) in [" + ToUtf8(model_) +
                          "]: the icons and pictures come from the resource module");
    bmpModule_ = resModule_;
  } else if (const tq::DriverFileState state = FileState(path.View());
             state != tq::DriverFileState::kPresent) {
    findings_.Warning(
        profile, profileText.LineOfKey(model_, u"BmpDll"),
        NotTakenText(state, "the bitmap module " + Quoted(path.View()), "is missing", "load it",
                     "the icons and pictures come from the resource module"));
    bmpModule_ = resModule_;
  } else {
    bmpModule_ = path.Str();
  }
  if (check_.modules != nullptr && !bmpModule_.empty()) {
    for (unsigned id = tq::kTrayIconFirstId; id < tq::kTrayIconFirstId + tq::kTrayIconCount; ++id) {
      if (!check_.modules->HasIcon(bmpModule_, id)) {
        findings_.Warning(bmpModule_, 0,
                          "has no icon " + std::to_string(id) +
                              ": the tray shows no picture for that printer state");
      }
    }
  }

  // The printer module, whose defaults the tray writes into a new monitoring target.
  if (!GetPrnDllPath(*sources_, driver_, model_, printer_, path)) {
    findings_.Error(profile, profileText.LineOfSection(model_),
                    "no \"PrnDll\" (or one of 259 characters or more) in [" + ToUtf8(model_) +
                        "]: a printer's new monitoring target gets no defaults");
  } else if (const tq::DriverFileState state = FileState(path.View());
             state != tq::DriverFileState::kPresent) {
    findings_.Error(profile, profileText.LineOfKey(model_, u"PrnDll"),
                    NotTakenText(state, "the printer module " + Quoted(path.View()), "is missing",
                                 "load it", "a printer's new monitoring target gets no defaults"));
  } else if (check_.modules != nullptr &&
             !check_.modules->HasExport(path.View(), "PrSetRegDefaultValue")) {
    findings_.Error(path.View(), 0,
                    "does not export PrSetRegDefaultValue: a printer's new monitoring target "
                    "gets no defaults");
  }
}

void Checker::CheckLauncher() {
  tq::Text260 path;
  const std::size_t line = LineOf(driverKey_.View(), u"TQLNCH");
  tq::Text260 named;
  const bool isNamed =
      GetDriverRegString(*sources_, u"TQLNCH", driver_, model_, printer_, named) != 0;
  const tq::DriverFileState state =
      isNamed ? FileState(named.View()) : tq::DriverFileState::kMissing;
  if (!FindDriverFile(*sources_, u"TQLNCH", u"TQLAUNCH.EXE", driver_, model_, printer_, path)) {
    const std::string why =
        state == tq::DriverFileState::kNotAbsolute
            ? "\"TQLNCH\" names " + Quoted(named.View()) +
                  ", which is not an absolute path (the tray does not start it), and the install "
                  "directory's TQLAUNCH.EXE does not exist"
            : "neither \"TQLNCH\" nor the install directory's TQLAUNCH.EXE exists";
    findings_.Error(Sd(), line,
                    "no launcher: " + why +
                        ", so the status window and the preferences show \"Unable to open\"");
    return;
  }
  if (isNamed && named.View() != path.View()) {
    findings_.Warning(
        Sd(), line,
        NotTakenText(state, "\"TQLNCH\" names " + Quoted(named.View()) + ", which",
                     "does not exist", "start it", "the tray starts " + Quoted(path.View())));
  }
}

// The tray's menu plan answers from the package: the questions as the tray asks them, the
// resource module's texts when the modules can be opened, and, for an installed printer, the
// registry as the tray reads it.
class PackageMenuFacts final : public tq::MenuFacts {
 public:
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
  std::optional<std::u16string> RegistryEntryParameter(std::uint32_t id) const override {
    return check_.registryMenuValue ? check_.registryMenuValue(id) : std::nullopt;
  }
  std::optional<bool> InkOrderKeyExists() const override { return check_.inkOrderKeyExists; }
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

void Checker::CheckMenu() {
  const tq::MenuPlan plan = tq::PlanMenu(PackageMenuFacts(*this, check_));
  updateName_ = plan.updateName;
  updateFolder_ = plan.updateFolder;
  const std::u16string depExe = AskDriver(tq::kDepExeValue);
  if (!depExe.empty() && plan.companionName.Empty() && depExe.size() <= tq::Text260::kMaxLength) {
    findings_.Warning(Sd(), LineOf(driverKey_.View(), tq::kDepExeValue),
                      "\"DepExe\" has no backslash: the tray takes no companion name and so "
                      "knows no ink-order entry");
  }
  const std::u16string update = AskDriver(tq::kDriverUpdateValue);
  const std::size_t updateLine = LineOf(driverKey_.View(), tq::kDriverUpdateValue);
  if (updateName_.Empty()) {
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
    if (planned != plan.entries.end() && planned->id == id) {
      CheckEntry(plan, *planned++);
    }
  }
  CheckSeparators(plan);
}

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
  if (const std::optional<std::size_t> length = EntryTextLength(planned.textId);
      length && *length > tq::Text260::kMaxLength) {
    findings_.Warning(resModule_, 0,
                      "string " + std::to_string(planned.textId) + " is " +
                          std::to_string(*length) +
                          " characters long: the tray shows its first 259");
  }
  if (ModulesOpen() && !bmpModule_.empty() &&
      !check_.modules->HasBitmap(bmpModule_, planned.pictureId)) {
    findings_.Warning(Sd(), line,
                      entry + " has no bitmap " + std::to_string(planned.pictureId) + " in " +
                          Quoted(bmpModule_) + ": it shows without a picture");
  }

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
  if (planned.shown == tq::EntryShown::kInkOrderHidden) {
    tq::Text260 key;
    tq::BuildInkOrderKey(driver_, key);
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

void Checker::CheckUtilityEntry(const std::string& entry, std::size_t line,
                                const std::u16string& parameter) {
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
  if (!tq::IsUtyCalled(number)) {
    findings_.Warning(Sd(), line,
                      entry + ": utility number " + std::to_string(number) +
                          " is never called (only 1, 2, 3 and 11 are): a click loads the "
                          "module and does nothing");
  }
  const tq::DriverFileState state = FileState(module.View());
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

void Checker::CheckProgramEntry(const std::string& entry, std::size_t line,
                                const tq::PlannedEntry& planned) {
  const std::u16string& parameter = planned.parameter;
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
  const tq::ProgramEntry program = tq::SplitProgramParameter(parameter);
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

void Checker::CheckSeparators(const tq::MenuPlan& plan) {
  const std::size_t line = LineOf(menuKey_.View(), tq::kSeparatorsValue);
  if (plan.end == tq::PlanEnd::kSeparatorsTooLong) {
    findings_.Error(Sd(), line,
                    "\"Separators\" is 260 characters or more: the tray adds no extra entries at "
                    "all");
    return;
  }
  const tq::SeparatorList& list = plan.separators;
  const std::size_t shown = static_cast<std::size_t>(std::count_if(
      plan.entries.begin(), plan.entries.end(),
      [](const tq::PlannedEntry& entry) { return entry.shown == tq::EntryShown::kShown; }));
  const std::size_t read = std::min(list.FieldCount(), tq::SeparatorList::kMaxOrdinals);
  if (list.FieldCount() > read) {
    findings_.Warning(Sd(), line,
                      "\"Separators\" has " + std::to_string(list.FieldCount()) +
                          " fields: the tray reads the first 79");
  }
  if (list.Used() >= read) {
    return;
  }
  const std::size_t field = list.Used();
  const std::int32_t ordinal = list.Ordinals()[field];
  const std::size_t blocked = read - field - 1;
  const std::string after =
      blocked == 0 ? "" : " and blocks the " + std::to_string(blocked) + " after it";
  const std::string where = "\"Separators\" field " + std::to_string(field + 1);
  if (ordinal <= 0) {
    findings_.Warning(Sd(), line, where + " is no positive number: it places no separator" + after);
  } else if (static_cast<std::size_t>(ordinal) > shown) {
    findings_.Warning(Sd(), line,
                      where + ", " + std::to_string(ordinal) + ", is past the " +
                          std::to_string(shown) + " entries shown: it places no separator" + after);
  } else {
    findings_.Warning(Sd(), line,
                      where + ", " + std::to_string(ordinal) +
                          ", is not larger than the one before it: it never matches" + after);
  }
}

}  // namespace

void RunPackageCheck(const PackageCheck& check, Findings& findings) {
  Checker(check, findings).Run();
}

}  // namespace trayinspect
