#include "driver/language_section.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text_util.h"

namespace tq {
namespace {

using namespace std::string_view_literals;

TEST(LanguageSection, HexFieldsSkipOtherCharactersAndKeepSixteenBits) {
  struct Case {
    std::u16string_view field;
    std::uint16_t value;
  };
  // In "0x09" the x is skipped and 0, 0, 9 give 9. U+0661 is a digit in Unicode but not one of
  // 0-9, so it adds nothing.
  const Case cases[] = {
      {u"09", 0x09},      {u"0x09", 0x09},  {u"1A", 0x1A},  {u"ff", 0xFF},
      {u"", 0},           {u" 1 1 ", 0x11}, {u"g-h", 0},    {u"12345", 0x2345},
      {u"FFFFF", 0xFFFF}, {u"\u0661", 0},   {u"10,", 0x10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseHexField(c.field), c.value) << ToUtf8(c.field);
  }
}

TEST(LanguageSection, EntryFieldsEndAtSeparators) {
  struct Case {
    std::u16string_view line;
    std::u16string_view name;
    std::uint16_t primary;
    std::uint16_t sublanguage;
  };
  // In "A=B=1,2" the name ends at the first "=", so the first field is "B=1": its "=" is skipped
  // and B, 1 read as 0xB1.
  const Case cases[] = {
      {u"ENG=09,01", u"ENG", 0x09, 0x01}, {u"ENG=09,01,ignored,too", u"ENG", 0x09, 0x01},
      {u"ENG=09", u"ENG", 0x09, 0},       {u"ENG", u"ENG", 0, 0},
      {u"ENG,09,01", u"ENG,09,01", 0, 0}, {u"A=B=1,2", u"A", 0xB1, 0x02},
      {u"=11,01", u"", 0x11, 0x01},       {u"X=,5", u"X", 0, 0x05},
      {u"X=1,", u"X", 0x01, 0},
  };
  for (const Case& c : cases) {
    const LanguageEntry entry = ParseLanguageEntry(c.line);
    EXPECT_EQ(entry.sectionName, c.name) << ToUtf8(c.line);
    EXPECT_EQ(entry.primary, c.primary) << ToUtf8(c.line);
    EXPECT_EQ(entry.sublanguage, c.sublanguage) << ToUtf8(c.line);
  }
}

TEST(LanguageSection, SplitStopsAtEmptyLineOrEndOfText) {
  struct Case {
    std::u16string_view text;
    std::vector<std::u16string_view> names;
  };
  // The sv suffix keeps the full length of each literal; a view made from a plain pointer would
  // end at the first NUL and lose the later lines.
  const Case cases[] = {
      {u"ENG=09,01\0DEU=07,01\0\0"sv, {u"ENG", u"DEU"}},
      {u"ENG=09,01\0DEU=07,01"sv, {u"ENG", u"DEU"}},
      {u"ENG=09,01\0\0DEU=07,01\0\0"sv, {u"ENG"}},
      {u"\0ENG=09,01\0\0"sv, {}},
      {u""sv, {}},
  };
  for (const Case& c : cases) {
    const std::vector<LanguageEntry> entries = SplitLanguageSection(c.text);
    // Has to stop the test on a mismatch, because the loop below indexes c.names by the number of
    // entries.
    ASSERT_EQ(entries.size(), c.names.size()) << ToUtf8(c.text);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].sectionName, c.names[i]);
    }
  }
}

// The chosen section's name, or "-" when there is none.
std::u16string Choose(std::u16string_view sectionText, std::uint16_t languageId) {
  const std::vector<LanguageEntry> entries = SplitLanguageSection(sectionText);
  const std::optional<std::size_t> index = ChooseLanguageEntry(entries, languageId);
  return index ? std::u16string(entries[*index].sectionName) : u"-";
}

TEST(LanguageSection, ChoiceByPriority) {
  struct Case {
    const char* what;
    std::u16string_view text;
    std::uint16_t languageId;
    std::u16string_view chosen;
  };
  // 0x0807 splits into 0x0807 & 0x3FF = 7 and 0x0807 >> 10 = 2, the DES line; 0x0C07 gives 7 and
  // 3, so no sublanguage matches and the first line with 7 wins. "ENU=409" reads as primary 0x409,
  // which is not 9, so it counts neither as a match for 0x0409 nor as English.
  const Case cases[] = {
      {"exact match", u"JPN=11,01\0ENG=09,01\0"sv, 0x0411, u"JPN"},
      {"English before any other", u"JPN=11,01\0ENG=09,01\0"sv, 0x0407, u"ENG"},
      {"exact further down beats primary above", u"DEU=07,01\0DES=07,02\0"sv, 0x0807, u"DES"},
      {"first of two primary matches", u"DEU=07,01\0DES=07,02\0"sv, 0x0C07, u"DEU"},
      {"primary beats English above it", u"ENG=09,01\0DEU=07,01\0"sv, 0x0807, u"DEU"},
      {"first English entry", u"JPN=11,01\0ENA=09,03\0ENG=09,01\0"sv, 0x0407, u"ENA"},
      {"first entry when nothing matches", u"JPN=11,01\0KOR=12,01\0"sv, 0x0407, u"JPN"},
      {"hexadecimal fields", u"FRA=0x0C,0x01\0ENG=09,01\0"sv, 0x040C, u"FRA"},
      {"whole identifier in the field is no primary", u"DEU=07,01\0ENU=409\0"sv, 0x0409, u"DEU"},
      {"absent field reads as sublanguage 0", u"NEU=09,01\0ENG=09\0"sv, 0x0009, u"ENG"},
      {"no entries", u""sv, 0x0409, u"-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Choose(c.text, c.languageId), c.chosen) << c.what;
  }
}

// GetPrivateProfileSectionW over a section of LENGTH characters (its lines and their NULs): the
// text and its length when the buffer holds it and the list's end, else the buffer's size less 2
// (which a section of just that length answers too: it counts as one that does not fit).
class SectionReads {
 public:
  explicit SectionReads(std::size_t length) : text_(length, u'x') {}
  std::uint32_t operator()(char16_t* buffer, std::uint32_t capacity) {
    ++reads;
    if (text_.size() + 2 > capacity) {
      return capacity - 2;
    }
    std::copy(text_.begin(), text_.end(), buffer);
    return static_cast<std::uint32_t>(text_.size());
  }
  int reads = 0;

 private:
  std::u16string text_;
};

// A large section costs a few reads, not one more for every 260 bytes; one larger than the largest
// buffer counts as one that cannot be read.
TEST(ReadWholeSection, ReadsALargeSectionWholeInAFewTries) {
  const struct {
    const char* what;
    std::size_t length;
    bool read;
    int mostReads;
  } cases[] = {
      {"a short section", 100, true, 1},
      {"50 K characters", 50 * 1024, true, 10},
      {"200 K characters", 200 * 1024, true, 12},
      {"the largest that fits", kSectionMaxBytes / 2 - 3, true, 13},
      {"beyond the largest buffer", kSectionMaxBytes / 2, false, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SectionReads profile(c.length);
    const std::optional<SectionText> section = ReadWholeSection(
        [&profile](char16_t* buffer, std::uint32_t capacity) { return profile(buffer, capacity); });
    EXPECT_EQ(section.has_value(), c.read);
    if (section) {
      EXPECT_EQ(section->text.size(), c.length);
    }
    EXPECT_LE(profile.reads, c.mostReads);
  }
}

}  // namespace
}  // namespace tq
