// The utility-call rules: export names by number, the semaphore name, splitting an entry's
// parameter, and the utility-entry test over a setup-data question and profile answered from
// tables.
#include "menu/uty_call.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/text_util.h"

namespace {

// The rows past 13 test the bounds: 0 and 14 are the direct neighbours of the valid range, so a
// limit that is off by one shows up as an unexpected name.
TEST(UtyExports, ThirteenNamesOfWhichFourAreCalled) {
  const struct {
    std::int32_t number;
    const char* name;
    bool called;
  } cases[] = {
      {1, "UtPrintNozzleTestPatternW", true},
      {2, "UtCleanHeadW", true},
      {3, "UtAlignGapW", true},
      {4, "WndInkReplacementW", false},
      {5, "UtInkReplacementW", false},
      {6, "UtSetupW", false},
      {7, "UtAbsInkRepW", false},
      {8, "UtSetupfromKvxW", false},
      {9, "UtAlignCutterW", false},
      {10, "UtCleanCutterW", false},
      {11, "UtAutoCleanHeadW", true},
      {12, "UtSetupAutoCleanHeadW", false},
      {13, "WndMaintenanceTankReplacementW", false},
      {0, nullptr, false},
      {14, nullptr, false},
      {-1, nullptr, false},
      {INT32_MAX, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const char* name = tq::UtyExportName(c.number);
    // Both sides become std::string so that the text is compared and not the pointer. A
    // std::string must not be built from a null pointer, hence the "(none)" replacement first.
    EXPECT_EQ(name == nullptr ? std::string("(none)") : std::string(name),
              c.name == nullptr ? std::string("(none)") : std::string(c.name));
    EXPECT_EQ(tq::IsUtyCalled(c.number), c.called);
  }
}

// Backslashes are doubled in the literals, so the second printer is really \\server\queue. The
// third row has a single, a paired and a trailing backslash: each is replaced one for one, and
// pairs are not merged.
TEST(UtySemaphoreName, EveryBackslashBecomesASlash) {
  const struct {
    std::u16string printer;
    std::u16string name;
  } cases[] = {
      {u"KX-1000 Office", u"KX-1000 Office"},
      {u"\\\\server\\queue", u"//server/queue"},
      {u"a\\b\\\\c\\", u"a/b//c/"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tq::UtySemaphoreName(c.printer), c.name) << tq::ToUtf8(c.printer);
  }
}

TEST(SplitUtyParam, ModuleBeforeTheFirstMarkAndTheNumberAfterIt) {
  // 260 characters are one too many, and substr(1) leaves 259, which still fit. The last two rows
  // thus hold the limit from both sides.
  const std::u16string longPath(260, u'p');
  const struct {
    std::u16string param;
    bool split;
    std::u16string path;
    std::int32_t number;
  } cases[] = {
      {u"C:\\KX\\TQUTIL.DLL /U2", true, u"C:\\KX\\TQUTIL.DLL", 2},
      {u"C:\\KX\\TQUTIL.DLL /U11 more", true, u"C:\\KX\\TQUTIL.DLL", 11},
      {u"C:\\Program Files\\KX\\TQUTIL.DLL /U3", true, u"C:\\Program Files\\KX\\TQUTIL.DLL", 3},
      // Only the first mark counts; what follows it is read as wcstol reads.
      {u"A /UB /U3", true, u"A", 0},
      {u"A /U \t7", true, u"A", 7},
      {u"A /U-4", true, u"A", -4},
      {u"A /U", true, u"A", 0},
      {u"A /U99999999999", true, u"A", INT32_MAX},
      {u" /U1", true, u"", 1},
      // Not a utility parameter: the mark needs its blank and a capital U.
      {u"A /u1", false, u"", 0},
      {u"A/U1", false, u"", 0},
      {u"", false, u"", 0},
      // A module path that does not fit 260 characters.
      {longPath + u" /U1", false, u"", 0},
      {longPath.substr(1) + u" /U1", true, longPath.substr(1), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tq::ToUtf8(c.param));
    tq::Text260 path;
    // The path and the number start with leftovers, so the rows that expect false also prove that
    // a failed split resets both, to an empty path and 0.
    path.Assign(u"stale");
    std::int32_t number = 99;
    EXPECT_EQ(tq::SplitUtyParam(c.param, path, number), c.split);
    EXPECT_EQ(path.Str(), c.path);
    EXPECT_EQ(number, c.number);
  }
}

constexpr char16_t kDriver[] = u"KX Driver";
constexpr char16_t kPrinter[] = u"KX Printer";
constexpr char16_t kModel[] = u"KX-1000";
// This must equal what BuildDriverKey makes of kDriver. If one of them changes alone, the table
// lookup misses, the profile comes back empty and the rows that expect 1 fail.
constexpr char16_t kDriverKey[] = u"Software\\TOLVA\\KVX3\\Driver\\KX Driver";
constexpr char16_t kProfile[] = u"C:\\KX\\TQKXPROF.DAT";

// Answers setup-data questions from a map and records each question. The lookup goes by key path
// and value name only; the printer name has no influence on the answer, so a wrong one can be
// noticed only in the record.
class TableQuestion final : public tq::SetupDataQuestion {
 public:
  std::u16string GetValueByPrinter(std::u16string_view printerName, std::u16string_view keyPath,
                                   std::u16string_view valueName) const override {
    asked.push_back(std::u16string(printerName) + u"|" + std::u16string(keyPath) + u"|" +
                    std::u16string(valueName));
    const auto found = values.find({std::u16string(keyPath), std::u16string(valueName)});
    return found == values.end() ? std::u16string() : found->second;
  }
  std::u16string GetValueByDriver(std::u16string_view, std::u16string_view,
                                  std::u16string_view) const override {
    // A question by driver is recorded as well, so an empty record rules out both kinds of
    // question.
    asked.push_back(u"by driver");
    return {};
  }

  std::map<std::pair<std::u16string, std::u16string>, std::u16string> values;
  // Mutable because the overridden methods are const but still have to record.
  mutable std::vector<std::u16string> asked;
};

// Plays the profile files from a map keyed by file, section and key, and records each read. The
// result is the length of the text just stored, so a missing entry gives an empty text and 0,
// which IsUtyCallEntry takes as no utility entry.
class TableFiles final : public tq::DriverFiles {
 public:
  // IsUtyCallEntry reads files through ReadProfileString alone, so fixed answers are enough for
  // the other two methods.
  bool Exists(std::u16string_view) const override { return false; }
  std::size_t ReadProfileString(std::u16string_view file, std::u16string_view section,
                                std::u16string_view key, tq::Text260& value) const override {
    reads.push_back(std::u16string(file) + u"|" + std::u16string(section) + u"|" +
                    std::u16string(key));
    const auto found =
        profile.find({std::u16string(file), std::u16string(section), std::u16string(key)});
    value.Assign(found == profile.end() ? u"" : found->second);
    return value.Length();
  }
  int ReadResDllName(std::u16string_view, tq::Text260&) const override { return -1; }

  std::map<std::tuple<std::u16string, std::u16string, std::u16string>, std::u16string> profile;
  mutable std::vector<std::u16string> reads;
};

// Keeps the log lines in order, each with its closing line break, which the expected texts
// therefore include.
class LineSink final : public tq::LogSink {
 public:
  bool WriteLine(const std::string& payload) override {
    lines.push_back(payload);
    return true;
  }
  std::vector<std::string> lines;
};

// Starts each test with a complete chain: the driver key leads to the profile, and its KX-1000
// section names TQUTIL.DLL. A test then breaks the link it is about by changing a table or an
// argument.
class UtyCallEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    question_.values[{kDriverKey, u"Profile"}] = kProfile;
    files_.profile[{kProfile, kModel, u"UTILITY"}] = u"TQUTIL.DLL";
    tq::LogSetSink(&log_);
  }
  // The sink is a member of the fixture, so it has to be taken out before the fixture is
  // destroyed; later log lines would otherwise reach a dead object.
  void TearDown() override { tq::LogSetSink(nullptr); }

  int Ask(std::u16string_view driver, std::u16string_view model, std::u16string_view param) {
    return tq::IsUtyCallEntry(sources_, driver, kPrinter, model, param);
  }

  TableQuestion question_;
  TableFiles files_;
  // Refers to the two tables and does not copy them. SetUp fills them after this member is built,
  // and the tests change them between calls, yet each call sees the current content.
  const tq::ProfileSources sources_{question_, files_};
  LineSink log_;
};

TEST_F(UtyCallEntry, AnEntryThatNamesTheProfilesUtilityModule) {
  const struct {
    std::u16string param;
    int result;
  } cases[] = {
      {u"C:\\KX\\TQUTIL.DLL /U1", 1},
      {u"TQUTIL.DLL", 1},
      // Not a call at all, yet the test says yes: only the module's name decides.
      {u"C:\\KX\\TQUTIL.DLL /u1", 1},
      {u"C:\\KX\\tqutil.dll /U1", 0},  // letter case counts
      {u"C:\\KX\\TQCOMP.EXE /GUIDE", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(kDriver, kModel, c.param), c.result) << tq::ToUtf8(c.param);
  }
  // The profile comes from the setup data asked by printer; the module from the model's section.
  EXPECT_EQ(question_.asked.front(), std::u16string(kPrinter) + u"|" + kDriverKey + u"|Profile");
  // Each row asks and reads the same thing, because only the parameter differs, so looking at the
  // first record is enough.
  EXPECT_EQ(files_.reads.front(), std::u16string(kProfile) + u"|KX-1000|UTILITY");
  EXPECT_EQ(log_.lines[0], "CUtyCall::IsUtyCallMenu\n");
  // A call that gets as far as the profile logs two lines, so indexes 0 and 1 both belong to the
  // first row.
  EXPECT_EQ(log_.lines[1], "CUtyCall::IsUtyCallMenu : csDatName : C:\\KX\\TQKXPROF.DAT\n");
}

TEST_F(UtyCallEntry, EmptyInputsAskNothing) {
  const struct {
    std::u16string driver;
    std::u16string model;
    std::u16string param;
  } cases[] = {
      {u"", kModel, u"TQUTIL.DLL /U1"},
      {kDriver, u"", u"TQUTIL.DLL /U1"},
      {kDriver, kModel, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(c.driver, c.model, c.param), 0);
  }
  EXPECT_TRUE(question_.asked.empty());
  EXPECT_TRUE(files_.reads.empty());
  // One line for each of the three rows: the entry line is logged before the inputs are checked,
  // and the line with the profile path is not reached.
  EXPECT_EQ(log_.lines, std::vector<std::string>(3, "CUtyCall::IsUtyCallMenu\n"));
}

// Breaks the chain one link later at each step. The order matters because the records are not
// cleared in between: the first check needs a record without questions, and the second needs one
// without reads.
TEST_F(UtyCallEntry, NoUtilityEntryWithoutAUsableProfileOrModule) {
  // A driver name whose key does not fit: no question.
  EXPECT_EQ(Ask(std::u16string(240, u'd'), kModel, u"TQUTIL.DLL /U1"), 0);
  EXPECT_TRUE(question_.asked.empty());

  // A profile path of 260 characters is no path: nothing is read.
  question_.values[{kDriverKey, u"Profile"}] = std::u16string(260, u'p');
  EXPECT_EQ(Ask(kDriver, kModel, u"TQUTIL.DLL /U1"), 0);
  EXPECT_TRUE(files_.reads.empty());

  // Without a profile the empty name is read, which answers nothing here.
  question_.values.clear();
  EXPECT_EQ(Ask(kDriver, kModel, u"TQUTIL.DLL /U1"), 0);
  // Comparing the whole list also confirms that the two steps before added no read. The text
  // before the first bar is the empty file name.
  EXPECT_EQ(files_.reads, std::vector<std::u16string>{u"|KX-1000|UTILITY"});

  // A model whose section names no module: an empty text is contained in every parameter, but
  // nothing was read.
  question_.values[{kDriverKey, u"Profile"}] = kProfile;
  // The table has no row for KX-2000, so the read gives 0, and the count test in IsUtyCallEntry
  // decides before the texts are compared.
  EXPECT_EQ(Ask(kDriver, u"KX-2000", u"TQUTIL.DLL /U1"), 0);
}

}  // namespace
