/*
 * Checks how setup-data text becomes path items and typed entries, and what lookups answer from
 * them. Parse and EntriesOf run text in memory through a reader, then ReadPaths, then ReadEnters;
 * Paths and Entries copy the results into plain structs that compare as whole lists. Tables of
 * cases take the rules for fields, conditions, macros, numbers and skip reports one by one. The
 * load tests use that full parse as their reference: ExpectLoadMatchesFullParse demands the same
 * answers and the same lists from LoadFromBytes, for written files and for random ones.
 */
#include "setupdata/setup_data.h"

#include <gtest/gtest.h>

#include "scratch_file_fixture.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "base/text_util.h"

namespace {

// No separator at the end: the expansion joins directory and text as they are, so the cases bring
// their own backslash.
constexpr std::u16string_view kDriverDir = u"C:\\drv";
constexpr std::u16string_view kSystemDir = u"C:\\windows\\system32";

// The system used unless a case needs another one. On it WINNT, WIN2000 and WIN2KLATER hold, while
// WIN9X and WINNT40 fail.
const tq::FixedSystemInfo kNt61({tq::kPlatformNt, 6, 1}, std::u16string(kSystemDir));

// A copy of a path item without its line number, so that list comparisons depend on content and
// order alone. The tests of the skip report check the lines.
struct Path {
  std::u16string name;
  std::u16string key;
  bool operator==(const Path&) const = default;
};

// Text and number are both compared, whatever the type. A number entry must therefore carry an
// empty text and a string entry the number 0, which is what Dword and Sz fill in.
struct Entry {
  std::u16string path;
  std::u16string name;
  int type;
  std::u16string text;
  std::int32_t number;
  bool operator==(const Entry&) const = default;
};

// GoogleTest finds these overloads through the argument's namespace and uses them in failure
// messages; without them a mismatch would show the structs as raw bytes.
void PrintTo(const Path& p, std::ostream* out) {
  *out << "{" << tq::ToUtf8(p.name) << ", " << tq::ToUtf8(p.key) << "}";
}
void PrintTo(const Entry& e, std::ostream* out) {
  *out << "{" << tq::ToUtf8(e.path) << ", " << tq::ToUtf8(e.name) << ", " << e.type << ", "
       << tq::ToUtf8(e.text) << ", " << e.number << "}";
}

Entry Sz(std::u16string path, std::u16string name, std::u16string text) {
  return {std::move(path), std::move(name), REG_TYPE_SZ, std::move(text), 0};
}
Entry Dword(std::u16string path, std::u16string name, std::int32_t number) {
  return {std::move(path), std::move(name), REG_TYPE_DWORD, u"", number};
}

// Copies the items in the order of the walk, so that comparing the vectors also checks order and
// duplicates. The callback returns true to go on to the next item.
std::vector<Path> Paths(const CSetupData& data) {
  std::vector<Path> paths;
  data.ForEachPath([&](const CRegPathItem& item) {
    paths.push_back({item.pathName, item.keyPath});
    return true;
  });
  return paths;
}

std::vector<Entry> Entries(const CSetupData& data) {
  std::vector<Entry> entries;
  data.ForEachEnter([&](const CRegEnterItem& item) {
    entries.push_back({item.pathName, item.valueName, item.type, item.text, item.number});
    return true;
  });
  return entries;
}

// Parses `file` the way a load does, without the file system.
void Parse(CSetupData& data, const std::string& file, std::u16string_view driverDir = kDriverDir) {
  CSetupDataReader reader;
  // A failed ASSERT returns from this helper alone; the calling test goes on with whatever `data`
  // then holds.
  ASSERT_TRUE(reader.LoadBytes(file));
  // Entries are read only after at least one valid path line. A file with entries but no path thus
  // leaves the entry list untouched here.
  if (data.ReadPaths(reader)) {
    data.ReadEnters(reader, driverDir);
  }
}

// The entries of an "Install" section made of one valid REGPATH line and `lines`.
std::vector<Entry> EntriesOf(const std::string& lines, const tq::SystemInfo& system = kNt61,
                             std::u16string_view driverDir = kDriverDir) {
  // The REGPATH line is there because Parse would otherwise stop before the entries. It is always
  // valid, so a missing entry is due to `lines`, the system or the driver directory.
  CSetupData data(system);
  Parse(data, "[Install]\nREGPATH=P,\"HKEY_LOCAL_MACHINE\\Software\\K\"\n" + lines, driverDir);
  return Entries(data);
}

// Counts how often the version is asked.
class CountingSystemInfo final : public tq::SystemInfo {
 public:
  // Reports the version it was given and always succeeds, so that a count reflects how often the
  // code under test asked and not retries after a failure.
  explicit CountingSystemInfo(tq::OsVersion version) : version_(version) {}
  bool QueryVersion(tq::OsVersion& version) const override {
    ++versionQueries;
    version = version_;
    return true;
  }
  std::u16string SystemDirectory() const override {
    ++directoryQueries;
    return std::u16string(kSystemDir);
  }
  // Mutable because the queries of the interface are const.
  mutable int versionQueries = 0;
  mutable int directoryQueries = 0;

 private:
  tq::OsVersion version_;
};

// ReadPaths starts at the section header in any letter case and stops at the next header, so the
// Before and After lines do not count. It keeps file order and duplicates.
TEST(SetupDataTest, ReadPathsKeepsValidLinesOfTheInstallSectionInOrder) {
  // What drops a line: no quotes around the key, a root that is abbreviated, in lower case or
  // without its backslash, nothing after the root, a missing field or an empty name. The Comment
  // line loses its closing quote to the "//", so its key no longer counts as quoted.
  const std::string file =
      "[Version]\n"
      "REGPATH=Before,\"HKEY_LOCAL_MACHINE\\Software\\Before\"\n"
      "[install]\n"
      "// the driver's keys\n"
      "REGPATH = Drv , \"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\X\" , ignored\n"
      "regpath=Lower,\"HKEY_LOCAL_MACHINE\\Software\\Lower\"\n"
      "REGPATH=\"Quoted\",\"HKEY_LOCAL_MACHINE\\Software\\Q\"\n"
      "REGPATH=Pre,\"prefix HKEY_LOCAL_MACHINE\\Software\\Pre\"\n"
      "REGPATH=Drv,\"HKEY_LOCAL_MACHINE\\Software\\Duplicate\"\n"
      "REGPATH=NoQuotes,HKEY_LOCAL_MACHINE\\Software\\N\n"
      "REGPATH=Short,\"HKLM\\Software\\S\"\n"
      "REGPATH=Case,\"hkey_local_machine\\Software\\C\"\n"
      "REGPATH=NoSlash,\"HKEY_LOCAL_MACHINE Software\"\n"
      "REGPATH=Root,\"HKEY_LOCAL_MACHINE\\\"\n"
      "REGPATH=OneField\n"
      "REGPATH=,\"HKEY_LOCAL_MACHINE\\Software\\NoName\"\n"
      "REGPATH=Comment,\"HKEY_LOCAL_MACHINE\\Software//cut\"\n"
      "not a key line\n"
      "REGENTER=Drv,\"v\",1\n"
      "[Later]\n"
      "REGPATH=After,\"HKEY_LOCAL_MACHINE\\Software\\After\"\n";
  CSetupData data(kNt61);
  CSetupDataReader reader;
  ASSERT_TRUE(reader.LoadBytes(file));
  EXPECT_TRUE(data.ReadPaths(reader));
  // Blanks around the fields and the third field of the first line are gone, and so is the text
  // before the root: "prefix HKEY_LOCAL_MACHINE\Software\Pre" gives Software\Pre. The second Drv
  // stays in the list although a lookup takes the first path item of a key.
  const std::vector<Path> expected = {
      {u"Drv", u"Software\\TOLVA\\KVX3\\Driver\\X"},
      {u"Lower", u"Software\\Lower"},
      {u"\"Quoted\"", u"Software\\Q"},  // the path name is not unquoted
      {u"Pre", u"Software\\Pre"},
      {u"Drv", u"Software\\Duplicate"},
  };
  EXPECT_EQ(Paths(data), expected);

  // Reading again replaces the list.
  ASSERT_TRUE(reader.LoadBytes("[Install]\nREGPATH=Only,\"HKEY_LOCAL_MACHINE\\O\"\n"));
  EXPECT_TRUE(data.ReadPaths(reader));
  EXPECT_EQ(Paths(data), (std::vector<Path>{{u"Only", u"O"}}));
}

TEST(SetupDataTest, ReadPathsWithoutInstallSectionGivesNothing) {
  // Three ways to end with an empty list: no section header, a header with blanks inside the
  // brackets, which is another name, and a section whose only path line is invalid. ReadPaths
  // returns false for the last one too, since it reports whether anything was kept.
  for (const char* file : {"REGPATH=A,\"HKEY_LOCAL_MACHINE\\A\"\n",
                           "[ Install ]\nREGPATH=A,\"HKEY_LOCAL_MACHINE\\A\"\n",
                           "[Install]\nREGPATH=A,\"HKLM\\A\"\n"}) {
    CSetupData data(kNt61);
    CSetupDataReader reader;
    ASSERT_TRUE(reader.LoadBytes(file));
    EXPECT_FALSE(data.ReadPaths(reader)) << file;
    EXPECT_TRUE(Paths(data).empty()) << file;
  }
}

// `line` has no line break in the tests that add one themselves; the test of adjacent lines puts
// several complete lines into it.
struct EnterCase {
  const char* name;
  std::string line;
  std::vector<Entry> entries;
};

// A line yields at most one entry. Quoted data and directory macros become strings, other data a
// number, and a line that breaks a rule yields nothing.
TEST(SetupDataTest, ReadEntersTurnsEachLineIntoOneTypedEntry) {
  const EnterCase cases[] = {
      {"quoted data is a string",
       "REGENTER=P,\"Name\",\"text, with comma\"",
       {Sz(u"P", u"Name", u"text, with comma")}},
      {"blanks around fields",
       "REGENTER = P , \"Name\" ,  \" padded \"  ",
       {Sz(u"P", u"Name", u" padded ")}},
      {"quote pairs in data", "REGENTER=P,\"N\",\"a \"\"b\"\"\"", {Sz(u"P", u"N", u"a \"b\"")}},
      {"hexadecimal number", "REGENTER=P,\"N\",0x10", {Dword(u"P", u"N", 16)}},
      {"decimal number", "REGENTER=P,\"N\",10", {Dword(u"P", u"N", 10)}},
      {"letters are the number 0", "REGENTER=P,\"N\",abc", {Dword(u"P", u"N", 0)}},
      {"clamped hexadecimal", "REGENTER=P,\"N\",0xFFFFFFFF", {Dword(u"P", u"N", 2147483647)}},
      {"driver directory", "REGENTER=P,\"N\",DriverDir", {Sz(u"P", u"N", u"C:\\drv")}},
      {"driver directory and file",
       "REGENTER=P,\"N\",DRIVERDIR+\"\\TQLAUNCH.EXE\"",
       {Sz(u"P", u"N", u"C:\\drv\\TQLAUNCH.EXE")}},
      {"system directory and file",
       "REGENTER=P,\"N\",SYSTEMDIR+\"\\x.dll\"",
       {Sz(u"P", u"N", u"C:\\windows\\system32\\x.dll")}},
      {"macro in lower case with a file", "REGENTER=P,\"N\",driverdir+\"\\x\"", {}},
      {"blank before the plus", "REGENTER=P,\"N\",DRIVERDIR +\"\\x\"", {}},
      {"blank after the plus", "REGENTER=P,\"N\",DRIVERDIR+ \"\\x\"", {}},
      {"comment inside quoted data", "REGENTER=P,\"N\",\"http://example\"", {}},
      {"value name without quotes", "REGENTER=P,Name,\"t\"", {}},
      {"value name of two quotes", "REGENTER=P,\"\",\"t\"", {}},
      {"value name of a lone quote", "REGENTER=P, \",1", {}},
      {"no path name", "REGENTER=,\"N\",\"t\"", {}},
      {"no data", "REGENTER=P,\"N\"", {}},
      {"empty data field", "REGENTER=P,\"N\", ,WINNT", {}},
      {"empty quoted text", "REGENTER=P,\"N\",\"\"", {}},
      {"unknown path name is kept", "REGENTER=Other,\"N\",1", {Dword(u"Other", u"N", 1)}},
      {"other keys are not entries", "REGENTRY=P,\"N\",1", {}},
  };
  for (const EnterCase& c : cases) {
    EXPECT_EQ(EntriesOf(c.line + "\n"), c.entries) << c.name;
  }
}

// Conditions begin at the fourth field and are alternatives: the entry is kept when at least one
// holds or when the list is empty.
TEST(SetupDataTest, ReadEntersAppliesConditionListsUpToTheFirstEmptyField) {
  const tq::FixedSystemInfo nt40({tq::kPlatformNt, 4, 0}, std::u16string(kSystemDir));
  // The place of the empty field decides. In `1,WIN9X, ,WINNT` the list is WIN9X alone, which
  // fails, and WINNT is not reached. In `1,,BUILD32` the list is empty from the start, so the
  // entry stays although BUILD32 would fail.
  const EnterCase cases[] = {
      {"no conditions", "REGENTER=P,\"N\",1", {Dword(u"P", u"N", 1)}},
      {"one that holds", "REGENTER=P,\"N\",1,WINNT", {Dword(u"P", u"N", 1)}},
      {"any one of several", "REGENTER=P,\"N\",1,WIN9X,WINNT", {Dword(u"P", u"N", 1)}},
      {"none holds", "REGENTER=P,\"N\",1,WIN9X,WINNT40", {}},
      {"unknown token", "REGENTER=P,\"N\",1,WINXP", {}},
      {"ALL", "REGENTER=P,\"N\",1,all", {Dword(u"P", u"N", 1)}},
      {"empty field ends the list", "REGENTER=P,\"N\",1,WIN9X, ,WINNT", {}},
      {"empty fourth field: no conditions", "REGENTER=P,\"N\",1,,BUILD32", {Dword(u"P", u"N", 1)}},
      {"trailing comma", "REGENTER=P,\"N\",1,", {Dword(u"P", u"N", 1)}},
      {"conditions apply to strings too", "REGENTER=P,\"N\",\"t\",BUILD32", {}},
  };
  for (const EnterCase& c : cases) {
    EXPECT_EQ(EntriesOf(c.line + "\n"), c.entries) << c.name;
  }
  // NT 4.0 is too early for WIN2KLATER, so the first line leaves nothing; adding WINNT40 as an
  // alternative brings the entry back.
  EXPECT_TRUE(EntriesOf("REGENTER=P,\"N\",1,WIN2KLATER\n", nt40).empty());
  EXPECT_EQ(EntriesOf("REGENTER=P,\"N\",1,WIN2KLATER,WINNT40\n", nt40),
            (std::vector<Entry>{Dword(u"P", u"N", 1)}));

  // Every listed condition is evaluated, even after one has held.
  CountingSystemInfo counting({tq::kPlatformNt, 6, 1});
  // Three tokens that depend on the version give three version queries. Stopping at WINNT, which
  // holds already, would give one.
  EXPECT_EQ(EntriesOf("REGENTER=P,\"N\",1,WINNT,WIN9X,WIN2000\n", counting).size(), 1u);
  EXPECT_EQ(counting.versionQueries, 3);
}

// A new entry replaces the one kept just before it when path name and value name are equal to the
// letter. This lets a driver write one line per system for the same value.
TEST(SetupDataTest, AdjacentLinesForTheSameValueOverrideEachOther) {
  // Adjacent means next to each other among the kept entries, not in the file: in 1, M with
  // BUILD32, 2 the middle line is dropped, so 2 replaces 1. With M kept, all three stay. In the
  // case per system, the last line fails its WIN9X condition before it can replace "nt".
  const EnterCase cases[] = {
      {"the later of two adjacent lines",
       "REGENTER=P,\"N\",1\nREGENTER=P,\"N\",2\n",
       {Dword(u"P", u"N", 2)}},
      {"a string overrides a number",
       "REGENTER=P,\"N\",1\nREGENTER=P,\"N\",\"t\"\n",
       {Sz(u"P", u"N", u"t")}},
      {"another entry in between keeps both",
       "REGENTER=P,\"N\",1\nREGENTER=P,\"M\",3\nREGENTER=P,\"N\",2\n",
       {Dword(u"P", u"N", 1), Dword(u"P", u"M", 3), Dword(u"P", u"N", 2)}},
      {"a dropped line in between does not separate",
       "REGENTER=P,\"N\",1\nREGENTER=P,\"M\",3,BUILD32\nREGENTER=P,\"N\",2\n",
       {Dword(u"P", u"N", 2)}},
      {"the same line per system",
       "REGENTER=P,\"N\",\"9x\",WIN9X\nREGENTER=P,\"N\",\"nt\",WINNT\nREGENTER=P,\"N\",\"x\","
       "WIN9X\n",
       {Sz(u"P", u"N", u"nt")}},
      {"letter case of the value name matters here",
       "REGENTER=P,\"N\",1\nREGENTER=P,\"n\",2\n",
       {Dword(u"P", u"N", 1), Dword(u"P", u"n", 2)}},
      {"letter case of the path name matters here",
       "REGENTER=P,\"N\",1\nREGENTER=p,\"N\",2\n",
       {Dword(u"P", u"N", 1), Dword(u"p", u"N", 2)}},
  };
  for (const EnterCase& c : cases) {
    EXPECT_EQ(EntriesOf(c.line), c.entries) << c.name;
  }
}

// An empty driver directory drops entries that never use it as well, such as the number 1.
TEST(SetupDataTest, ReadEntersNeedsADriverDirectoryAndTheInstallSection) {
  EXPECT_TRUE(EntriesOf("REGENTER=P,\"N\",1\nREGENTER=P,\"T\",\"t\"\n", kNt61, u"").empty());

  CSetupData data(kNt61);
  CSetupDataReader reader;
  // ReadEnters works without ReadPaths and keeps path name P although no path line defines it;
  // whether a path name exists matters only in a lookup.
  ASSERT_TRUE(reader.LoadBytes("[Install]\nREGENTER=P,\"N\",1\n[Other]\nREGENTER=P,\"M\",2\n"));
  EXPECT_TRUE(data.ReadEnters(reader, kDriverDir));
  EXPECT_EQ(Entries(data), (std::vector<Entry>{Dword(u"P", u"N", 1)}));
  ASSERT_TRUE(reader.LoadBytes("[Other]\nREGENTER=P,\"M\",2\n"));
  EXPECT_FALSE(data.ReadEnters(reader, kDriverDir));
  EXPECT_TRUE(Entries(data).empty()) << "the list is cleared before it is filled";
}

// Expands the data field of an entry to its text; an empty result means that the field gives no
// text. The third column is for a system that cannot name its system directory: texts that need it
// come out empty, the others are unchanged.
TEST(SetupDataTest, ExpandDirValue) {
  const tq::FixedSystemInfo noSystemDir({tq::kPlatformNt, 6, 1}, u"");
  const struct {
    std::u16string text;
    std::u16string expected;
    std::u16string expectedWithoutSystemDir;
  } cases[] = {
      {u"DRIVERDIR", u"C:\\drv", u"C:\\drv"},
      {u"driverDir", u"C:\\drv", u"C:\\drv"},
      {u"SYSTEMDIR", u"C:\\windows\\system32", u""},
      {u"systemdir", u"C:\\windows\\system32", u""},
      {u"DRIVERDIR+\"\\a b.exe\" /x", u"", u""},  // the rest must be one quoted text
      {u"DRIVERDIR+\"\\a b.exe /x\"", u"C:\\drv\\a b.exe /x", u"C:\\drv\\a b.exe /x"},
      {u"DRIVERDIR+\"  \\a  \"", u"C:\\drv\\a", u"C:\\drv\\a"},  // trimmed after unquoting
      {u"DRIVERDIR+\"name\"", u"C:\\drvname", u"C:\\drvname"},   // no separator added
      {u"DRIVERDIR+\"  \"", u"", u""},
      {u"DRIVERDIR+", u"", u""},
      {u"DRIVERDIR\"\\a\"", u"", u""},
      {u"\"ignored\"DRIVERDIR+\"\\a\"", u"C:\\drv\\a", u"C:\\drv\\a"},
      {u"SYSTEMDIR+\"\\x\" DRIVERDIR+\"\\y\"", u"C:\\drv\\y", u"C:\\drv\\y"},  // DRIVERDIR first
      {u"SYSTEMDIR+\"\\s.dll\"", u"C:\\windows\\system32\\s.dll", u""},
      {u"SystemDir+\"\\s.dll\"", u"", u""},
      {u"\"plain text\"", u"plain text", u"plain text"},
      {u"plain text", u"", u""},
      {u"\"C:\\DRIVERDIR\\x\"", u"", u""},
      {u"", u"", u""},
  };
  // Both objects get the same driver directory, so a difference between the two columns can come
  // only from the system directory.
  const CSetupData data(kNt61);
  const CSetupData without(noSystemDir);
  for (const auto& c : cases) {
    EXPECT_EQ(data.ExpandDirValue(c.text, kDriverDir), c.expected) << tq::ToUtf8(c.text);
    EXPECT_EQ(without.ExpandDirValue(c.text, kDriverDir), c.expectedWithoutSystemDir)
        << tq::ToUtf8(c.text);
    // Without a driver directory nothing is expanded, not even SYSTEMDIR or a plain quoted text.
    EXPECT_EQ(data.ExpandDirValue(c.text, u""), u"") << tq::ToUtf8(c.text);
  }

  // The system directory is asked only for a text that names it.
  CountingSystemInfo counting({tq::kPlatformNt, 6, 1});
  const CSetupData asking(counting);
  // The results are dropped on purpose; these two calls matter for the count that follows.
  asking.ExpandDirValue(u"DRIVERDIR+\"\\a\"", kDriverDir);
  asking.ExpandDirValue(u"\"text\"", kDriverDir);
  EXPECT_EQ(counting.directoryQueries, 0);
  EXPECT_EQ(asking.ExpandDirValue(u"SYSTEMDIR", kDriverDir), kSystemDir);
  EXPECT_EQ(counting.directoryQueries, 1);
  EXPECT_EQ(asking.ExpandDirValue(u"SYSTEMDIR", kDriverDir), kSystemDir);
  EXPECT_EQ(counting.directoryQueries, 2) << "asked anew at each use";
}

// A leading 0x selects base 16, anything else is read as decimal. Reading stops at the first
// character that does not fit, and values out of range are clamped instead of wrapping: 0x80000000
// is 2147483648, one above the maximum, and gives 2147483647.
TEST(SetupDataTest, ParseNumberReadsLikeWcstolWith32BitLong) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // For "0x-1A" the prefix is taken off first and "-1A" is read in base 16, giving -(16 + 10) =
  // -26. That order is also why a sign may follow the prefix.
  const struct {
    std::u16string text;
    std::int32_t number;
  } cases[] = {
      {u"", 0},
      {u"0", 0},
      {u"10", 10},
      {u"+7", 7},
      {u"-12", -12},
      {u"  42", 42},
      {u"12abc", 12},
      {u"abc", 0},
      {u"-", 0},
      {u"0x10", 16},
      {u"0XfF", 255},
      {u"0x", 0},
      {u"0xg", 0},
      {u"0x-1A", -26},
      {u"0x0x10", 16},  // the base-16 reading takes its own prefix too
      {u"0x7FFFFFFF", kMax},
      {u"0x80000000", kMax},
      {u"0xFFFFFFFF", kMax},
      {u"0xFFFFFFFFFFFFFFFFFFFF", kMax},
      {u"2147483647", kMax},
      {u"2147483648", kMax},
      {u"-2147483648", kMin},
      {u"-2147483649", kMin},
      {u"99999999999999999999", kMax},
      {u"010", 10},  // decimal, not octal
      {u"1 2", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CSetupData::ParseNumber(c.text), c.number) << tq::ToUtf8(c.text);
  }
}

// Checks a single token against six systems. Names match in any letter case but otherwise exactly:
// neither " WINNT" nor the shortened WINNT4 is known, and an unknown token never holds.
TEST(SetupDataTest, CheckOsConditionForEachSystem) {
  const tq::FixedSystemInfo nt40({tq::kPlatformNt, 4, 0}, u"");
  const tq::FixedSystemInfo nt50({tq::kPlatformNt, 5, 0}, u"");
  const tq::FixedSystemInfo nt51({tq::kPlatformNt, 5, 1}, u"");
  const tq::FixedSystemInfo nt61({tq::kPlatformNt, 6, 1}, u"");
  const tq::FixedSystemInfo win9x({tq::kPlatformWin9x, 4, 10}, u"");
  // Holds the version 6.1 but fails when asked for it. Tokens that need the version must then be
  // false, so the stored numbers must not leak into the answer.
  const tq::FixedSystemInfo silent({tq::kPlatformNt, 6, 1}, u"", false);
  const tq::SystemInfo* const systems[] = {&nt40, &nt50, &nt51, &nt61, &win9x, &silent};
  const char* const systemNames[] = {"NT 4.0", "NT 5.0", "NT 5.1", "NT 6.1", "9x", "no answer"};

  // One column per system above.
  const struct {
    // WIN2000 covers 5.0 and everything after it, WIN2KLATER starts above 5.0: the NT 5.0 column
    // holds for the first and not for the second. The 9x system has major version 4 as well, but
    // WINNT40 also needs the NT platform.
    std::u16string token;
    bool holds[6];
  } cases[] = {
      {u"", {true, true, true, true, true, true}},
      {u"ALL", {true, true, true, true, true, true}},
      {u"All", {true, true, true, true, true, true}},
      {u"WIN9X", {false, false, false, false, true, false}},
      {u"WINNT", {true, true, true, true, false, false}},
      {u"winnt", {true, true, true, true, false, false}},
      {u"WINNT40", {true, false, false, false, false, false}},
      {u"WIN2000", {false, true, true, true, false, false}},
      {u"WIN2KLATER", {false, false, true, true, false, false}},
      {u"Win2kLater", {false, false, true, true, false, false}},
      {u"BUILD64", {true, true, true, true, true, true}},
      {u"build64", {true, true, true, true, true, true}},
      {u"BUILD32", {false, false, false, false, false, false}},
      {u"WINXP", {false, false, false, false, false, false}},
      {u"WINNT4", {false, false, false, false, false, false}},
      {u" WINNT", {false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    // One index runs through systems, systemNames and holds, so the three must keep the same order
    // and length. A column left out of a row would silently be read as false.
    for (std::size_t s = 0; s < std::size(systems); ++s) {
      EXPECT_EQ(CSetupData(*systems[s]).CheckOsCondition(c.token), c.holds[s])
          << tq::ToUtf8(c.token) << " on " << systemNames[s];
    }
  }

  // Tokens that do not depend on the version never ask for it.
  CountingSystemInfo counting({tq::kPlatformNt, 6, 1});
  const CSetupData data(counting);
  // The unknown WINXP belongs here too: it is rejected by its name alone, without a look at the
  // version.
  for (const char16_t* token : {u"", u"ALL", u"BUILD64", u"BUILD32", u"WINXP"}) {
    data.CheckOsCondition(token);
  }
  EXPECT_EQ(counting.versionQueries, 0);
  data.CheckOsCondition(u"WINNT");
  data.CheckOsCondition(u"WINNT");
  EXPECT_EQ(counting.versionQueries, 2) << "asked anew at each use";
}

// A lookup goes in two steps, from the key path to the first path item with that key, then from
// its path name to the first entry with the value name. Both steps ignore letter case, unlike the
// overriding of adjacent entries.
TEST(SetupDataTest, FindValueTakesTheFirstPathAndTheFirstMatchingEntry) {
  const std::string file =
      "[Install]\n"
      "REGPATH=Drv,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\X\"\n"
      "REGPATH=Second,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\X\"\n"
      "REGPATH=Menu,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\X\\Menu\"\n"
      "REGENTER=Drv,\"InstallPath\",DRIVERDIR\n"
      "REGENTER=Second,\"OnlyHere\",\"second\"\n"
      "REGENTER=Drv,\"Number\",5\n"
      "REGENTER=Menu,\"920\",\"first\"\n"
      "REGENTER=Menu,\"921\",\"x\"\n"
      "REGENTER=Menu,\"920\",\"second\"\n"
      "REGENTER=Drv,\"Number\",\"later text\"\n"
      "REGENTER=Missing,\"Orphan\",\"o\"\n";
  CSetupData data(kNt61);
  Parse(data, file);
  const std::u16string driverKey = u"Software\\TOLVA\\KVX3\\Driver\\X";
  const std::u16string menuKey = driverKey + u"\\Menu";
  // "Number" shows that the search ends at the first match: entry 5 is a number and gives no text,
  // and "later text" is not tried. "OnlyHere" belongs to Second, which has the same key as Drv but
  // comes after it. Key paths are compared as written, so a backslash at the end finds nothing.
  const struct {
    std::u16string key;
    std::u16string value;
    std::u16string answer;
  } cases[] = {
      {driverKey, u"InstallPath", u"C:\\drv"},
      {u"SOFTWARE\\tolva\\kvx3\\DRIVER\\x", u"installpath", u"C:\\drv"},
      {menuKey, u"920", u"first"},
      {menuKey, u"921", u"x"},
      {driverKey, u"Number", u""},    // a number, also with a text further down
      {driverKey, u"OnlyHere", u""},  // only the first path item of a key counts
      {driverKey, u"920", u""},       // an entry of another key
      {u"Software\\Other", u"Orphan", u""},
      {u"", u"InstallPath", u""},
      {driverKey, u"", u""},
      {driverKey + u"\\", u"InstallPath", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data.FindValue(c.key, c.value), c.answer)
        << tq::ToUtf8(c.key) << " " << tq::ToUtf8(c.value);
  }
}

// An entry whose conditions fail is absent from the list, not stored and hidden, so a lookup
// cannot tell it from a value the file never had.
TEST(SetupDataTest, FailingConditionsLeaveNothingToFind) {
  const std::string file =
      "[Install]\n"
      "REGPATH=Drv,\"HKEY_LOCAL_MACHINE\\Software\\D\"\n"
      "REGENTER=Drv,\"A\",\"a\",WIN9X\n"
      "REGENTER=Drv,\"B\",\"b\",BUILD32\n";
  CSetupData data(kNt61);
  Parse(data, file);
  // Reading the lists step by step keeps the path item although no entry survives; a load of the
  // same file would fail and keep neither.
  EXPECT_EQ(Paths(data).size(), 1u);
  EXPECT_TRUE(Entries(data).empty());
  EXPECT_EQ(data.FindValue(u"Software\\D", u"A"), u"");
  EXPECT_EQ(data.FindValue(u"Software\\D", u"B"), u"");
}

// A suite of its own because GoogleTest does not allow TEST and TEST_F under one suite name. The
// base class supplies Write and directory_.
class SetupDataFileTest : public tqtest::ScratchFileTest {};

// A load succeeds only if the file gives at least one path item and at least one entry. A failed
// load leaves the object empty, even when it held data before.
TEST_F(SetupDataFileTest, LoadFromFileKeepsBothListsOnlyWhenBothHoldItems) {
  const std::string pathLine = "REGPATH=Drv,\"HKEY_LOCAL_MACHINE\\Software\\D\"\r\n";
  const std::string enterLine = "REGENTER=Drv,\"Profile\",DRIVERDIR+\"\\TQKXPROF.DAT\"\r\n";
  const std::u16string complete = Write("complete.inf", "[Install]\r\n" + pathLine + enterLine);
  const std::u16string pathsOnly = Write("paths.inf", "[Install]\r\n" + pathLine);
  const std::u16string entriesOnly = Write("entries.inf", "[Install]\r\n" + enterLine);

  CSetupData data(kNt61);
  EXPECT_TRUE(data.LoadFromFile(complete, kDriverDir));
  EXPECT_EQ(data.FindValue(u"Software\\D", u"Profile"), u"C:\\drv\\TQKXPROF.DAT");

  const struct {
    const char* name;
    std::u16string file;
    std::u16string_view driverDir;
  } failures[] = {
      {"paths without entries", pathsOnly, kDriverDir},
      {"entries without paths", entriesOnly, kDriverDir},
      {"no driver directory", complete, u""},
      {"missing file", (directory_ / "missing.inf").u16string(), kDriverDir},
      {"no file name", u"", kDriverDir},
      {"empty file", Write("empty.inf", ""), kDriverDir},
  };
  for (const auto& f : failures) {
    // Loaded anew before each failure so that there is something to lose; otherwise the empty
    // lists below could be left over from the previous case.
    ASSERT_TRUE(data.LoadFromFile(complete, kDriverDir));
    EXPECT_FALSE(data.LoadFromFile(f.file, f.driverDir)) << f.name;
    EXPECT_TRUE(Paths(data).empty()) << f.name;
    EXPECT_TRUE(Entries(data).empty()) << f.name;
    EXPECT_EQ(data.FindValue(u"Software\\D", u"Profile"), u"") << f.name;
  }
}

// Every question that a file's own lists suggest, in the letter case written and in capitals.
std::vector<std::pair<std::u16string, std::u16string>> QuestionsOf(const CSetupData& full) {
  // Takes its argument by value and returns the changed copy. Only a to z change, by 32 as in 'a'
  // 97 to 'A' 65, so other characters such as the euro sign stay as they are.
  const auto capitals = [](std::u16string text) {
    for (char16_t& c : text) {
      if (c >= u'a' && c <= u'z') {
        c = char16_t(c - 32);
      }
    }
    return text;
  };
  std::vector<std::u16string> keys;
  for (const Path& path : Paths(full)) {
    keys.push_back(path.key);
    keys.push_back(capitals(path.key));
  }
  // A key, and further down a value name, that the files used here do not contain, so that misses
  // are compared too, even for a file whose lists are empty.
  keys.push_back(u"Software\\Absent");
  std::vector<std::u16string> values;
  for (const Entry& entry : Entries(full)) {
    values.push_back(entry.name);
    values.push_back(capitals(entry.name));
  }
  values.push_back(u"Absent");
  std::vector<std::pair<std::u16string, std::u16string>> questions;
  // Each key with each value name, also pairs from different path items. One path and two entries
  // give 3 keys and 5 names, so 15 questions.
  for (const std::u16string& key : keys) {
    for (const std::u16string& value : values) {
      questions.emplace_back(key, value);
    }
  }
  return questions;
}

// A load answers, and then lists, exactly what parsing both lists in full gives.
void ExpectLoadMatchesFullParse(const std::string& file, const tq::SystemInfo& system = kNt61,
                                std::u16string_view driverDir = kDriverDir) {
  // The reference is built with ReadPaths and ReadEnters, so a mistake that those two share with
  // the load would not show here. The case tables above check them against written results.
  CSetupData full(system);
  CSetupDataReader reader;
  if (reader.LoadBytes(file) && full.ReadPaths(reader)) {
    full.ReadEnters(reader, driverDir);
  }
  // The same rule that a load follows: both lists must hold something.
  const bool fullLoaded = !Paths(full).empty() && !Entries(full).empty();

  CSetupData loaded(system);
  // The file is part of the message because random files have no other description. On a mismatch
  // the helper ends here, as comparing answers would then mean little.
  ASSERT_EQ(loaded.LoadFromBytes(file, driverDir), fullLoaded) << file;
  // Asked before the lists of `loaded` are walked, so that these answers come from the kept
  // content and not from lists already made.
  for (const auto& [key, value] : QuestionsOf(full)) {
    // After a failed load the reference may still hold paths or entries, while the loaded object
    // must answer nothing.
    const std::u16string expected = fullLoaded ? full.FindValue(key, value) : u"";
    EXPECT_EQ(loaded.FindValue(key, value), expected)
        << tq::ToUtf8(key) << " " << tq::ToUtf8(value) << " in:\n"
        << file;
  }
  // The lists, made from the kept content on first use.
  EXPECT_EQ(Paths(loaded), fullLoaded ? Paths(full) : std::vector<Path>()) << file;
  EXPECT_EQ(Entries(loaded), fullLoaded ? Entries(full) : std::vector<Entry>()) << file;
}

// Writes the byte order mark FF FE and then two bytes for a character, the low one first: '['
// becomes 5B 00. This is right for ASCII input only.
std::string Utf16Le(std::string_view ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

// A load can answer a question without making the lists, so it must find the deciding line in the
// raw text by the same rules. These files hold lines that a plain text search would take wrongly
// or miss.
TEST(SetupDataTest, LoadAnswersFromTheLinesThatCanHoldTheAnswer) {
  const std::string path = "REGPATH=Drv,\"HKEY_LOCAL_MACHINE\\Software\\D\"\n";
  const std::string install = "[Install]\n" + path;
  const std::u16string key = u"Software\\D";
  // Files whose answer is empty still contain something that loads, often the entry W, because the
  // load itself must succeed. In the case of lines that do not apply, "old" is kept, the WIN9X
  // line and the one with a blank before the plus are dropped, and "new" therefore replaces "old".
  const struct {
    const char* name;
    std::string file;
    std::u16string value;
    std::u16string answer;
  } cases[] = {
      {"names in other letter case",
       "[iNSTALL]\nregpath = dRV "
       ",\"HKEY_LOCAL_MACHINE\\SOFTWARE\\d\"\nRegEnter=drv,\"VALUE\",\"x\"\n",
       u"value", u"x"},
      {"blanks around every field",
       "[Install]\nREGPATH=  Drv  ,  \"HKEY_LOCAL_MACHINE\\Software\\D\"  , extra\n"
       "REGENTER  =  Drv  ,  \"V\"  ,  \"spaced\"  \r\n",
       u"V", u"spaced"},
      {"quote pairs in the path names",
       "[Install]\nREGPATH=\"D\"\"rv\",\"HKEY_LOCAL_MACHINE\\Software\\D\"\n"
       "REGENTER=\"D\"\"rv\",\"V\",\"pairs\"\n",
       u"V", u"pairs"},
      {"a quote pair in the value name", install + "REGENTER=Drv,\"A\"\"B\",\"q\"\n", u"A\"B",
       u"q"},
      {"a quote pair in the key path",
       "[Install]\nREGPATH=Drv,\"HKEY_LOCAL_MACHINE\\Software\\D\"\"\"\n"
       "REGENTER=Drv,\"V\",\"k\"\n",
       u"V", u""},
      {"the root named twice",
       "[Install]\nREGPATH=Drv,\"HKEY_LOCAL_MACHINE\\HKEY_LOCAL_MACHINE\\"
       "Software\\D\"\nREGENTER=Drv,\"V\",\"twice\"\n",
       u"V", u""},
      {"a path line without the root before a valid one",
       "[Install]\nREGPATH=Bad,\"HKLM\\Software\\D\"\n" + path +
           "REGENTER=Bad,\"V\",\"bad\"\nREGENTER=Drv,\"V\",\"good\"\n",
       u"V", u"good"},
      {"the value only in a comment",
       install + "// REGENTER=Drv,\"V\",\"comment\"\nREGENTER=Drv,\"W\",\"w\"\n", u"V", u""},
      {"the value only in another section",
       install + "REGENTER=Drv,\"W\",\"w\"\n[Other]\nREGENTER=Drv,\"V\",\"other\"\n", u"V", u""},
      {"a key that only starts with the keyword",
       install + "REGENTERX=Drv,\"V\",\"x\"\nREGENTER=Drv,\"W\",\"w\"\n", u"V", u""},
      {"the entry before its path line", "[Install]\nREGENTER=Drv,\"V\",\"early\"\n" + path, u"V",
       u"early"},
      {"the next line overrides",
       install + "REGENTER=Drv,\"V\",\"old\"\nREGENTER=Drv,\"V\",\"new\"\n", u"V", u"new"},
      {"lines that do not apply keep the next one adjacent",
       install + "REGENTER=Drv,\"V\",\"old\"\nREGENTER=Drv,\"V\",\"9x\",WIN9X\n"
                 "REGENTER=Drv,\"X\",DRIVERDIR + \"\\x\"\nREGENTER=Drv,\"V\",\"new\"\n",
       u"V", u"new"},
      {"an override needs the same letter case",
       install + "REGENTER=Drv,\"V\",\"first\"\nREGENTER=drv,\"v\",\"second\"\n", u"V", u"first"},
      {"another entry between keeps both",
       install + "REGENTER=Drv,\"V\",\"first\"\nREGENTER=Drv,\"W\",\"w\"\n"
                 "REGENTER=Drv,\"V\",\"second\"\n",
       u"V", u"first"},
      {"a number overridden by a text",
       install + "REGENTER=Drv,\"V\",5\nREGENTER=Drv,\"V\",\"text\"\n", u"V", u"text"},
      {"a text overridden by a number",
       install + "REGENTER=Drv,\"V\",\"text\"\nREGENTER=Drv,\"V\",5\n", u"V", u""},
      {"an override on the section's last line",
       install + "REGENTER=Drv,\"V\",\"old\"\nREGENTER=Drv,\"V\",\"new\"\n[Next]\n"
                 "REGENTER=Drv,\"V\",\"later\"\n",
       u"V", u"new"},
      {"a comment cutting the data",
       install + "REGENTER=Drv,\"V\",\"http://host\"\nREGENTER=Drv,\"W\",\"w\"\n", u"V", u""},
      {"bytes from 0x80 in the names",
       "[Install]\nREGPATH=\x80,\"HKEY_LOCAL_MACHINE\\Software\\D\"\nREGENTER=\x80,\"V\x80\","
       "\"euro\"\n",
       u"V\u20AC", u"euro"},
      {"a file saved as UTF-16",
       Utf16Le("// setup\r\n[Install]\r\n" + path + "REGENTER=Drv,\"V\",DRIVERDIR+\"\\w\"\r\n"),
       u"V", u"C:\\drv\\w"},
  };
  for (const auto& c : cases) {
    CSetupData data(kNt61);
    ASSERT_TRUE(data.LoadFromBytes(c.file, kDriverDir)) << c.name;
    EXPECT_EQ(data.FindValue(key, c.value), c.answer) << c.name;
    // The case above asks one question; this asks the ones that the file's own names suggest and
    // compares the lists as well.
    ExpectLoadMatchesFullParse(c.file);
  }
}

// Looks for combinations that the written cases do not have. No expected answers are needed, since
// the full parse of the same text supplies them.
TEST(SetupDataTest, LoadAgreesWithTheFullParseOnGeneratedFiles) {
  // Lines made of pieces that the format treats in special ways, in random order.
  const std::vector<std::string> keys = {"REGPATH=",   "REGENTER=", "regenter = ", "RegPath =",
                                         "REGENTERX=", "REGPATH",   " REGENTER=",  "X="};
  // P and p are the same path name in a lookup but different ones when entries override each
  // other. "P" with its quotes is a third name, since path names are not unquoted.
  const std::vector<std::string> names = {"P", "p", "Q", " P ", "\"P\"", "P\"\"x", "", "\x80"};
  const std::vector<std::string> keyFields = {
      "\"HKEY_LOCAL_MACHINE\\Software\\A\"",    "\"HKEY_LOCAL_MACHINE\\software\\a\"",
      "\"HKEY_LOCAL_MACHINE\\Software\\B\"",    "\"HKLM\\Software\\A\"",
      "HKEY_LOCAL_MACHINE\\Software\\A",        "\"HKEY_LOCAL_MACHINE\\\"",
      "\"HKEY_LOCAL_MACHINE\\Software\\A\"\"\""};
  // V in two letter cases, so that overriding and lookup can disagree, next to forms that make the
  // line invalid: no quotes, two quotes with nothing between, and an opening quote alone.
  const std::vector<std::string> valueNames = {"\"V\"", "\"v\"", "\"W\"",     " \"V\" ",
                                               "V",     "\"\"",  "\"V\"\"\"", "\"V"};
  const std::vector<std::string> data = {"\"t1\"",
                                         "\"t2\"",
                                         "5",
                                         "0x10",
                                         "DRIVERDIR",
                                         "SYSTEMDIR+\"\\s\"",
                                         "DRIVERDIR +\"x\"",
                                         "\"\"",
                                         "\"a//b\"",
                                         "\"say \"\"hi\"\"\"",
                                         ""};
  // With no condition or with ",,WINNT" the list is empty and the entry applies on both systems;
  // ",WINNT" and ",WIN9X" apply on one of them, and ",BUILD32" on neither.
  const std::vector<std::string> conditions = {"",         ",WINNT",  ",WIN9X", ",WIN9X,WINNT",
                                               ",BUILD32", ",,WINNT", ",ALL",   ",WIN2KLATER"};
  const std::vector<std::string> others = {"[Install]", "[Other]", "// note",
                                           "",          "  \t",    "[ Install ]"};
  const tq::FixedSystemInfo win9x({tq::kPlatformWin9x, 4, 10}, u"C:\\WINDOWS\\SYSTEM");

  // A fixed seed makes a failure repeatable with the same compiler and library. Elsewhere the
  // files may differ, as the standard leaves open how the distribution maps the engine's numbers.
  std::mt19937 random(20240611);
  const auto pick = [&](const std::vector<std::string>& list) {
    // Both bounds are inclusive, hence the -1; an empty list would make it wrap around, so each
    // list needs at least one piece.
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
  };
  for (int round = 0; round < 300; ++round) {
    // Starts inside the section, so that lines count until a random "[Other]" ends it.
    std::string file = "[Install]\n";
    const int lines = std::uniform_int_distribution<int>(1, 14)(random);
    for (int line = 0; line < lines; ++line) {
      // Of the ten values, 0 gives a header, note or blank line, 1 to 3 a line shaped like a path
      // and 4 to 9 one shaped like an entry. The keyword is drawn separately, so a path keyword
      // can also stand before entry fields.
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      if (kind == 0) {
        file += pick(others);
      } else if (kind <= 3) {
        file += pick(keys) + pick(names) + "," + pick(keyFields);
      } else {
        file +=
            pick(keys) + pick(names) + "," + pick(valueNames) + "," + pick(data) + pick(conditions);
      }
      // Odd rounds end their lines with a comment and a carriage return, which must not change any
      // field.
      file += round % 2 == 0 ? "\n" : " // c\r\n";
    }
    // Rounds 0, 3, 6 and so on use the 9x system. As the line ending alternates with every second
    // round, six rounds cover both systems with both endings.
    ExpectLoadMatchesFullParse(file,
                               round % 3 == 0 ? static_cast<const tq::SystemInfo&>(win9x) : kNt61);
    // An ASSERT inside the helper does not leave this loop, so the failure is looked up here.
    // Stopping keeps the output to the first file that fails.
    if (HasFailure()) {
      break;
    }
  }
}

}  // namespace

// Collects what the parser leaves out.
class SkipList final : public tq::SetupDataSkipSink {
 public:
  // Stores a copy, so the reports can be read after the parse has ended.
  void Skipped(const tq::SetupDataSkip& skip) override { skips.push_back(skip); }
  std::vector<tq::SetupDataSkip> skips;
};

// Lines count from 1: the header is 1, the valid path 2, the line under test 3 and the entry
// "Kept" 4.
TEST(SetupDataTest, EveryLineLeftOutIsReportedWithItsLineAndReason) {
  struct Case {
    const char* what;
    std::string line;  // written as line 3, after the header and a valid REGPATH line
    int reason;
  };
  const Case cases[] = {
      {"path without a name", "REGPATH=,\"HKEY_LOCAL_MACHINE\\K\"", tq::kSkipNoPathName},
      {"path without a key", "REGPATH=Q", tq::kSkipNoKey},
      {"key not in quotes", "REGPATH=Q,HKEY_LOCAL_MACHINE\\K", tq::kSkipKeyNotQuoted},
      {"abbreviated root", "REGPATH=Q,\"HKLM\\K\"", tq::kSkipKeyNotUnderRoot},
      {"root in other case", "REGPATH=Q,\"hkey_local_machine\\K\"", tq::kSkipKeyNotUnderRoot},
      {"root alone", "REGPATH=Q,\"HKEY_LOCAL_MACHINE\\\"", tq::kSkipEmptyKeyPath},
      {"entry without a path name", "REGENTER=,\"N\",1", tq::kSkipNoPathName},
      {"value name not quoted", "REGENTER=P,N,1", tq::kSkipNoValueName},
      {"value name empty", "REGENTER=P,\"\",1", tq::kSkipNoValueName},
      {"no data", "REGENTER=P,\"N\"", tq::kSkipNoData},
      {"web address cut by the comment", "REGENTER=P,\"U\",\"http://x\"", tq::kSkipNoData},
      {"no condition holds", "REGENTER=P,\"N\",1,WIN9X,WINNT4", tq::kSkipNoConditionHolds},
      {"macro in lower case", "REGENTER=P,\"N\",driverdir+\"\\x\"", tq::kSkipNoText},
      {"blank before the plus", "REGENTER=P,\"N\",DRIVERDIR +\"\\x\"", tq::kSkipNoText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSetupData data(kNt61);
    SkipList list;
    data.ReportSkipsTo(&list);
    Parse(data, "[Install]\r\nREGPATH=P,\"HKEY_LOCAL_MACHINE\\Software\\K\"\r\n" + c.line +
                    "\r\nREGENTER=P,\"Kept\",1\r\n");
    ASSERT_EQ(list.skips.size(), 1u);
    EXPECT_EQ(list.skips[0].line, 3u);
    EXPECT_EQ(list.skips[0].reason, c.reason);
  }
}

// An entry that was valid but replaced is reported as well, with the number of the line that took
// its place.
TEST(SetupDataTest, SkipReportNamesTheConditionsAndTheReplacingLine) {
  CSetupData data(kNt61);
  SkipList list;
  data.ReportSkipsTo(&list);
  Parse(data,
        "[Install]\n// keys\nREGPATH=P,\"HKEY_LOCAL_MACHINE\\K\"\n\n"
        "REGENTER=P,\"A\",1,WINNT\nREGENTER=P,\"A\",2,WIN2KLATER\n"
        "REGENTER=P,\"B\",1,WIN9X,NEVER\n");
  ASSERT_EQ(list.skips.size(), 2u);
  EXPECT_EQ(list.skips[0].line, 5u);
  EXPECT_EQ(list.skips[0].reason, tq::kSkipReplaced);
  EXPECT_EQ(list.skips[0].replacedBy, 6u);
  EXPECT_EQ(list.skips[1].line, 7u);
  // The tokens come as written and in file order, including NEVER, which is not a known condition.
  EXPECT_EQ(list.skips[1].conditions, (std::vector<std::u16string>{u"WIN9X", u"NEVER"}));

  // The kept items carry their lines, and FindEntry gives the one FindValue answers from.
  const CRegEnterItem* entry = data.FindEntry(u"k", u"a");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->line, 6u);
  EXPECT_EQ(entry->number, 2);
  // B was dropped by its conditions, so there is no entry to point to.
  EXPECT_EQ(data.FindEntry(u"K", u"B"), nullptr);
  data.ForEachPath([](const CRegPathItem& item) {
    EXPECT_EQ(item.line, 3u);
    return true;
  });
}

// The line would be valid with a directory and does not even use one. The separate reason tells a
// missing directory apart from a mistake in the line.
TEST(SetupDataTest, WithoutADriverDirectoryEveryEntryLineIsReported) {
  CSetupData data(kNt61);
  SkipList list;
  data.ReportSkipsTo(&list);
  Parse(data, "[Install]\nREGPATH=P,\"HKEY_LOCAL_MACHINE\\K\"\nREGENTER=P,\"A\",1\n", u"");
  ASSERT_EQ(list.skips.size(), 1u);
  EXPECT_EQ(list.skips[0].reason, tq::kSkipNoDriverDirectory);
  EXPECT_EQ(list.skips[0].line, 3u);
}

// Since the reports come with the lists, the sink has to be set before the first walk.
TEST(SetupDataTest, LoadFromBytesReportsTheLinesOnceTheListsAreMade) {
  // A load answers from the content; walking the lists reads them with the report.
  CSetupData data(kNt61);
  SkipList list;
  data.ReportSkipsTo(&list);
  ASSERT_TRUE(data.LoadFromBytes(
      "[Install]\nREGPATH=P,\"HKEY_LOCAL_MACHINE\\K\"\nREGENTER=P,N,1\nREGENTER=P,\"M\",1\n",
      kDriverDir));
  EXPECT_TRUE(list.skips.empty());
  data.ForEachEnter([](const CRegEnterItem&) { return true; });
  ASSERT_EQ(list.skips.size(), 1u);
  EXPECT_EQ(list.skips[0].line, 3u);
}
