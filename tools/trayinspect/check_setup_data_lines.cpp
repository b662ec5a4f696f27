// The check of the setup-data file alone: lines the reader ignores, conditions that never hold,
// values nobody can find.
#include "package_checker.h"

#include <map>
#include <set>
#include <vector>

#include "base/text_util.h"
#include "setupdata/setup_data_reader.h"

namespace trayinspect::package_check {
namespace {

using tq::ToUtf8;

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
  // Accepted by name, because this token concerns the build and trying system versions cannot
  // settle it.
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

// Words one skipped line for the report. The reasons that CheckSetupDataLines handles itself, such
// as a replaced value or a missing driver directory, have no case here.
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

}  // namespace

// Reads the file in several passes: the raw lines, the parser's skipped lines, the kept lines that
// no question reaches, and last a full load. False means that the file gives the tray no data, so
// checks that build on it have nothing to work with; warnings alone still give true.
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
  // Remembers which keyword stood on which line, so that a skip reported later by line number can
  // be worded as a REGPATH or a REGENTER line.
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
  // The sink is a local object, so it must be detached before this function ends. Detaching it
  // right after the two reads also keeps the later LoadFromBytes from adding the same skips again.
  lines_.ReportSkipsTo(&skips);
  // A second reader is needed because the loop above has already moved the first one through its
  // section.
  CSetupDataReader full;
  full.LoadBytes(bytes);
  lines_.ReadPaths(full);
  lines_.ReadEnters(full, check_.driverDirectory);
  lines_.ReportSkipsTo(nullptr);

  // Without a driver directory several lines can be skipped for the same reason; the flag reduces
  // them to one error, placed at the first such line.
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
    // Names whose key is already taken are added as well, so their values do not get a second
    // warning as undeclared.
    pathNames.insert(tq::ToUpperAscii(item.pathName));
    return true;
  });
  std::map<std::u16string, std::size_t> firstOfValue;
  lines_.ForEachEnter([&](const CRegEnterItem& item) {
    // Relies on the walk over the paths being finished: a REGPATH line may stand below the
    // REGENTER line that uses it.
    if (pathNames.count(tq::ToUpperAscii(item.pathName)) == 0) {
      findings_.Warning(Sd(), item.line,
                        "path name " + Quoted(item.pathName) +
                            " is declared by no REGPATH line: no question finds this value");
      return true;
    }
    // The names come from single lines and cannot contain a line break, so the separator keeps
    // pairs apart: "AB" with "C" and "A" with "BC" give different ids.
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
  // Comes after both walks, because a new load may rebuild the lists that firstOfKey points into.
  // It also covers the case where the lines are well formed but none of them applies to this
  // system.
  if (!lines_.LoadFromBytes(bytes, check_.driverDirectory)) {
    findings_.Error(Sd(), 0,
                    "no REGPATH line with a REGENTER line applies here: the tray sees no setup "
                    "data at all and does not start");
    return false;
  }
  lines_.ForEachPath([](const CRegPathItem&) { return false; });  // the lists, with lines
  return true;
}

}  // namespace trayinspect::package_check
