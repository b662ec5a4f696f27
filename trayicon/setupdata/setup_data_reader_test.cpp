#include "setupdata/setup_data_reader.h"

#include <gtest/gtest.h>

#include "scratch_file_fixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text_util.h"

namespace {

// Uses a fresh reader per call, so no position or remembered slash carries over between cases. A
// refused load also gives an empty list, so an expected empty list alone does not tell it from
// content without text.
std::vector<std::u16string> AllLines(std::string_view bytes) {
  CSetupDataReader reader;
  std::vector<std::u16string> lines;
  if (!reader.LoadBytes(bytes)) {
    return lines;
  }
  std::u16string_view line;
  while (reader.ReadLine(line)) {
    // Must copy: the view points into the reader's line buffer, which the next ReadLine fills
    // again.
    lines.emplace_back(line);
  }
  EXPECT_TRUE(line.empty()) << "the end of the content gives an empty line";
  return lines;
}

struct LineCase {
  const char* name;
  // Built from plain literals in the table below, so a case holding a NUL byte would be cut short
  // there; NUL bytes have their own test with explicit lengths.
  std::string bytes;
  std::vector<std::u16string> lines;
};

TEST(SetupDataReaderTest, ReadLineTrimsSkipsBlankLinesAndCutsComments) {
  const LineCase cases[] = {
      {"LF lines", "a=1\nb=2\n", {u"a=1", u"b=2"}},
      {"CR LF lines read as LF lines", "a=1\r\nb=2\r\n", {u"a=1", u"b=2"}},
      {"last line without LF", "a=1\nb=2", {u"a=1", u"b=2"}},
      {"blank and white-space lines skipped", "\n  \t\r\n\v\f\na\n\n", {u"a"}},
      {"both ends trimmed", " \t key = value \t\r\n", {u"key = value"}},
      {"comment-only lines skipped", "// heading\r\n   // indented\na\n", {u"a"}},
      {"comment ends the line", "a=1 // note\nb", {u"a=1", u"b"}},
      {"quotes do not protect a comment", "x=\"http://host/p\",2\r\ny", {u"x=\"http:", u"y"}},
      {"single slashes are text", "p=a/b/c\n", {u"p=a/b/c"}},
      {"slash before the LF is text", "p=a/\n/b", {u"p=a/", u"/b"}},
      {"slash at the very end is text", "p=a/", {u"p=a/"}},
      {"comment on the last line without LF", "a\nb // c", {u"a", u"b"}},
      {"comment running to the end of the content", "a\n// c", {u"a"}},
      {"nothing but blanks", " \r\n\t", {}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(AllLines(c.bytes), c.lines) << c.name;
  }
}

TEST(SetupDataReaderTest, CommentsAreCutAgainWhenReadingStartsOver) {
  // The reader remembers where the next "/" is; a search that starts from the top again, or
  // content loaded anew, must still find the comments before that place.
  const std::string file = "[Install]\nREGPATH=a // one\nx=1 // two\nREGPATH=b\n[Next]\n";
  CSetupDataReader reader;
  ASSERT_TRUE(reader.LoadBytes(file));
  std::u16string_view value;
  // The second round is the real check. In the first, reading REGPATH=b at offset 38 searches for
  // a slash from there, finds none and remembers the end of the content. FindSection moves the
  // position back to 0 but keeps that memory, so TextEnd has to notice that 0 lies before 38 and
  // search anew; otherwise the value would come out as "a // one".
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(reader.FindSection(u"Install")) << round;
    ASSERT_TRUE(reader.FindKey(u"REGPATH", value)) << round;
    EXPECT_EQ(value, u"a") << round;
    ASSERT_TRUE(reader.FindKey(u"REGPATH", value)) << round;
    EXPECT_EQ(value, u"b") << round;
    EXPECT_FALSE(reader.FindKey(u"REGPATH", value)) << round;
  }
  // Loading goes through Free, which also forgets the remembered slash; an offset from the old
  // content would mean nothing in the new one.
  ASSERT_TRUE(reader.LoadBytes("p=1 // c\nq=2//d\n"));
  std::u16string_view line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, u"p=1");
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, u"q=2");
}

// One byte from 0x80 on makes DecodeLine convert the whole line a second time through DecodeByte,
// so the ASCII "v=" and "x" must come through that path unchanged too.
TEST(SetupDataReaderTest, BytesAbove0x7FReadAsTheWesternWindowsCodePage) {
  // 0x80 euro sign, 0x81 undefined (kept), 0x93/0x94 curly quotes, 0x9F, 0xA0..0xFF by value.
  const std::string bytes = "v=\x80\x81\x93x\x94\x9F\xA0\xC4\xE9\xFF";
  const std::vector<std::u16string> expected = {
      u"v=\u20AC\u0081\u201Cx\u201D\u0178\u00A0\u00C4\u00E9\u00FF"};
  EXPECT_EQ(AllLines(bytes), expected);
}

TEST(SetupDataReaderTest, NulBytesAreDropped) {
  // The length 13 is given because a string made from the bare literal would end at the first NUL,
  // after "RE".
  EXPECT_EQ(AllLines(std::string("RE\0GPATH=a\0b\n", 13)),
            (std::vector<std::u16string>{u"REGPATH=ab"}));

  // A file saved as UTF-16 LE: its ASCII lines survive; the byte-order mark stays two characters.
  std::string utf16;
  for (char c : std::string("[Install]\r\nREGPATH=a\r\n")) {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  EXPECT_EQ(AllLines("\xFF\xFE" + utf16),
            (std::vector<std::u16string>{u"\u00FF\u00FE[Install]", u"REGPATH=a"}));

  // Nothing but NUL bytes: the file is not empty, its content is.
  CSetupDataReader reader;
  // LoadBytes tests for emptiness before it drops the NUL bytes, so four of them count as a
  // successful load that leaves a size of 0.
  EXPECT_TRUE(reader.LoadBytes(std::string(4, '\0')));
  EXPECT_TRUE(reader.Content().empty());
  std::u16string_view line;
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST(SetupDataReaderTest, FindSectionMatchesTheWholeHeaderInAnyLetterCase) {
  const std::string file =
      "[Version]\nx=1\n[ Install ]\nlate=0\n  [iNSTALL]  \nfirst=1\n[Install]\nsecond=2\n";
  CSetupDataReader reader;
  ASSERT_TRUE(reader.LoadBytes(file));
  std::u16string_view line;

  // "[ Install ]" comes first in the file but is 11 bytes long, where the name and two brackets
  // make 9, so it is passed over. The indented "[iNSTALL]" matches because blanks outside the
  // brackets are trimmed and letter case is folded.
  ASSERT_TRUE(reader.FindSection(u"Install"));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, u"first=1") << "position is just after the first matching header";

  // Searching again starts from the beginning.
  ASSERT_TRUE(reader.FindSection(u"version"));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, u"x=1");

  EXPECT_FALSE(reader.FindSection(u"Missing"));
  EXPECT_FALSE(reader.ReadLine(line)) << "a failed search leaves the position at the end";

  ASSERT_TRUE(reader.LoadBytes("[ Install ]\nREGPATH=a\n"));
  EXPECT_FALSE(reader.FindSection(u"Install")) << "blanks inside the brackets";
}

TEST(SetupDataReaderTest, FindKeyReadsTheCurrentSectionOnly) {
  const std::string file =
      "[Install]\n"
      "no equals sign\n"
      "=value without key\n"
      "REGPATH=\n"
      "  regpath  =  first , x  \n"
      "other=1\n"
      "RegPath=a=b\n"
      "[Next]\n"
      "REGPATH=after\n";
  CSetupDataReader reader;
  ASSERT_TRUE(reader.LoadBytes(file));
  ASSERT_TRUE(reader.FindSection(u"Install"));

  std::u16string_view value;
  // Three lines are passed over before this match: one that does not start with the name, one
  // without a key, and "REGPATH=", which has the key but no value.
  ASSERT_TRUE(reader.FindKey(u"REGPATH", value));
  EXPECT_EQ(value, u"first , x");
  ASSERT_TRUE(reader.FindKey(u"REGPATH", value));
  EXPECT_EQ(value, u"a=b") << "split at the first equals sign";
  // The header is consumed by the call that stops at it. A further FindKey would therefore search
  // [Next] and find "after", so callers must stop at the first false or call FindSection again.
  EXPECT_FALSE(reader.FindKey(u"REGPATH", value)) << "the next header ends the section";
  EXPECT_TRUE(value.empty());
  std::u16string_view line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, u"REGPATH=after") << "position stays after the header that ended the search";

  ASSERT_TRUE(reader.FindSection(u"Install"));
  // A name that cannot be a key is refused before a line is read, so the position stays at the top
  // of the section for the search below. That one does run to the next header, hence the new
  // FindSection after it.
  EXPECT_FALSE(reader.FindKey(u"", value));
  EXPECT_FALSE(reader.FindKey(u"missing", value));
  // A trimmed key never has blanks at its ends, nor holds the line's first "=".
  ASSERT_TRUE(reader.FindSection(u"Install"));
  // Only the check of the name prevents a match here: the line "  regpath  =  first , x  " does
  // start with "regpath " and has its "=" after more blanks. In the same way "RegPath=a" below is
  // followed by "=" in "RegPath=a=b".
  EXPECT_FALSE(reader.FindKey(u"regpath ", value));
  ASSERT_TRUE(reader.FindSection(u"Install"));
  EXPECT_FALSE(reader.FindKey(u"RegPath=a", value));
}

// An empty expected field stands both for a field that is there but empty and for one that does
// not exist; GetField returns the same for the two.
struct FieldCase {
  std::u16string value;
  int index;
  std::u16string field;
};

// Pairs of quotes are joined over the whole field, enclosing quotes included. So an empty quoted
// text, two quotes, becomes a single one, which Unquote then turns into empty text because it is
// shorter than two characters. In "say ""hi""" the last three quotes are a pair and the closing
// quote, and two remain.
TEST(SetupDataReaderTest, GetFieldFollowsTheQuoteAndCommaRules) {
  const FieldCase cases[] = {
      {u"a,b,c", 0, u"a"},
      {u"a,b,c", 2, u"c"},
      {u"a,b,c", 3, u""},
      {u"a,b,c", -1, u""},
      {u"", 0, u""},
      {u"a,,c", 1, u""},
      {u"a,", 1, u""},
      {u" a , b ", 1, u" b "},          // blanks kept for the caller
      {u"p,\"x,y\",z", 1, u"\"x,y\""},  // a quoted field holds commas
      {u"p,\"x,y\",z", 2, u"z"},
      {u"p,\"x\" tail,z", 1, u"\"x\" tail"},  // to the first comma after the 2nd quote
      {u"p, \"x,y\",z", 1, u" \"x"},          // a blank first: the quote is plain text
      {u"p, \"x,y\",z", 2, u"y\""},
      {u"p,\"say \"\"hi\"\"\",z", 1, u"\"say \"hi\"\""},  // pairs become one quote
      {u"p,\"\",z", 1, u"\""},                            // an empty quoted text
      {u"p,\"\"\"\",z", 1, u"\"\""},
      {u"p,\"open,z", 1, u""},  // unmatched quote: empty field ...
      {u"p,\"open,z", 2, u""},  // ... and nothing after it
      {u"\"open,z", 0, u""},
      {u"a\"\"b,c", 0, u"a\"b"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(CSetupDataReader::GetField(c.value, c.index), c.field)
        << tq::ToUtf8(c.value) << " field " << c.index;
  }
}

TEST(SetupDataReaderTest, UnquoteAndValueType) {
  // Unquote does not trim, so a blank before the opening quote makes the text count as unquoted.
  // GetValueType trims first, which is why the padded "text" below is still REG_TYPE_SZ.
  const struct {
    std::u16string text;
    std::u16string unquoted;
  } unquoteCases[] = {
      {u"\"abc\"", u"abc"}, {u"\"\"", u""},  {u"\"", u""},     {u"abc", u""},
      {u"\"abc", u""},      {u"abc\"", u""}, {u" \"a\"", u""}, {u"\"a\"b\"", u"a\"b"},
  };
  for (const auto& c : unquoteCases) {
    EXPECT_EQ(CSetupDataReader::Unquote(c.text), c.unquoted) << tq::ToUtf8(c.text);
  }

  const struct {
    std::u16string text;
    int type;
  } typeCases[] = {
      {u"\"text\"", REG_TYPE_SZ},  {u"  \"text\"  ", REG_TYPE_SZ},  {u"DRIVERDIR", REG_TYPE_SZ},
      {u"driverdir", REG_TYPE_SZ}, {u"x SystemDir+y", REG_TYPE_SZ}, {u"0x10", REG_TYPE_DWORD},
      {u"10", REG_TYPE_DWORD},     {u"letters", REG_TYPE_DWORD},    {u"", REG_TYPE_DWORD},
      {u"   ", REG_TYPE_DWORD},    {u"\"open", REG_TYPE_DWORD},     {u"DRIVER DIR", REG_TYPE_DWORD},
  };
  for (const auto& c : typeCases) {
    EXPECT_EQ(CSetupDataReader::GetValueType(c.text), c.type) << tq::ToUtf8(c.text);
  }
}

// The values FindKey gives for `name` in section "S", one after the other.
std::vector<std::u16string> FindKeyValues(std::string_view bytes, std::u16string_view name) {
  CSetupDataReader reader;
  std::vector<std::u16string> values;
  std::u16string_view value;
  if (reader.LoadBytes(bytes) && reader.FindSection(u"S")) {
    // Ends at the first false, which is where the section ends; another call would go on into the
    // section after it.
    while (reader.FindKey(name, value)) {
      values.emplace_back(value);
    }
  }
  return values;
}

// CollectKeys compares names of up to 8 ASCII characters as one 8-byte word, and falls back to
// comparing byte by byte for other names or when fewer than 8 bytes of content are left. The cases
// reach both ways: REGENTER fills the word, LONGERNAME exceeds it, and in "[S]\nB=2\nA=1" the two
// key lines have 7 and 3 bytes left. With REG and REGPATH, a line that starts with the first name
// but fails as its key must still be tried against the second.
TEST(SetupDataReaderTest, CollectKeysFindsWhatFindKeyFindsForEitherName) {
  const struct {
    const char* name;
    std::string bytes;
    std::u16string first;
    std::u16string second;
    // Only the first name's values are spelled out; those of the second are checked against
    // FindKey alone.
    std::vector<std::u16string> firstValues;
  } cases[] = {
      {"key lines of both names until the next header",
       "[S]\nREGPATH=a\nREGENTER = b // c\n regpath\t=c\r\nREGPATHX=d\n//REGPATH=e\n[T]\nREGPATH=f",
       u"REGPATH",
       u"REGENTER",
       {u"a", u"c"}},
      {"one name the start of the other",
       "[S]\nREGPATH=a\nREG=b\nREG PATH=c\n",
       u"REG",
       u"REGPATH",
       {u"b"}},
      {"names longer than a word, and beyond ASCII",
       "[S]\nlongername=1\nK\xE9y=2\nK\xC9y=3\nLONGERNAMEX=4\n",
       u"LONGERNAME",
       u"K\u00E9y",
       {u"1"}},
      {"lines shorter than a word at the end", "[S]\nB=2\nA=1", u"A", u"B", {u"1"}},
      {"no value, or no key", "[S]\nA=\nA\n=1\nB =  2 \n", u"A", u"B", {}},
  };
  for (const auto& c : cases) {
    CSetupDataReader reader;
    ASSERT_TRUE(reader.LoadBytes(c.bytes));
    ASSERT_TRUE(reader.FindSection(u"S"));
    std::vector<std::string_view> firstBytes;
    std::vector<std::string_view> secondBytes;
    ASSERT_TRUE(reader.CollectKeys(c.first, c.second, firstBytes, secondBytes)) << c.name;
    const auto decoded = [&](const std::vector<std::string_view>& raw) {
      std::vector<std::u16string> values;
      for (const std::string_view bytes : raw) {
        std::u16string_view text;
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this lambda
        // returns one.
        EXPECT_TRUE(reader.Decode(bytes, text)) << c.name;
        values.emplace_back(text);
      }
      return values;
    };
    EXPECT_EQ(decoded(firstBytes), c.firstValues) << c.name;
    // FindKeyValues loads the same bytes into its own reader, so the two searches share no
    // position or buffer.
    EXPECT_EQ(decoded(firstBytes), FindKeyValues(c.bytes, c.first)) << c.name;
    EXPECT_EQ(decoded(secondBytes), FindKeyValues(c.bytes, c.second)) << c.name;
  }

  // Names that can be no key, and bytes that are not the content's.
  CSetupDataReader reader;
  ASSERT_TRUE(reader.LoadBytes("[S]\nA=1\n"));
  std::vector<std::string_view> firstBytes;
  std::vector<std::string_view> secondBytes;
  // One unusable name fails the whole call, even though "A" has a line in the section.
  EXPECT_FALSE(reader.CollectKeys(u"A", u"B=", firstBytes, secondBytes));
  EXPECT_FALSE(reader.CollectKeys(u"", u"B", firstBytes, secondBytes));
  std::u16string_view text;
  // The text equals a line of the content but lies in other memory; Decode goes by address and not
  // by what the bytes say.
  EXPECT_FALSE(reader.Decode("A=1", text));
}

class SetupDataReaderFileTest : public tqtest::ScratchFileTest {};

TEST_F(SetupDataReaderFileTest, LoadFileReadsTheWholeFileOrNothing) {
  CSetupDataReader reader;
  const std::u16string first = Write("first.inf", "[Install]\r\nREGPATH=a\r\n");
  ASSERT_TRUE(reader.LoadFile(first));
  EXPECT_EQ(reader.Content(), u"[Install]\r\nREGPATH=a\r\n");
  EXPECT_EQ(reader.Position(), 0u);

  // Loading again replaces the content and resets the position.
  std::u16string_view line;
  // Moves the position off 0, so that the check after the second load shows a reset.
  ASSERT_TRUE(reader.ReadLine(line));
  ASSERT_TRUE(reader.LoadFile(Write("second.inf", "x")));
  EXPECT_EQ(reader.Content(), u"x");
  EXPECT_EQ(reader.Position(), 0u);

  // Each failure leaves the reader empty.
  const std::u16string failures[] = {
      u"",
      (directory_ / "missing.inf").u16string(),
      Write("empty.inf", ""),
      directory_.u16string(),
  };
  for (const std::u16string& path : failures) {
    // A good load comes before each failure, so that the empty content afterwards shows the old
    // one was discarded.
    ASSERT_TRUE(reader.LoadFile(first));
    EXPECT_FALSE(reader.LoadFile(path)) << tq::ToUtf8(path);
    EXPECT_TRUE(reader.Content().empty());
    EXPECT_FALSE(reader.ReadLine(line));
  }
}

TEST(SetupDataReaderTest, NextSectionLineWalksOneSectionWithLineNumbers) {
  // CR LF endings, a comment line, a blank line and a UTF-16 style NUL byte do not shift lines.
  constexpr char kText[] = "[A]\r\nx=1\r\n// c\r\n\r\nno key\r\n = 2\r\ny\0=3\r\n[B]\r\nz=4\r\n";
  CSetupDataReader reader;
  // The size is passed, less the closing NUL, because a view made from the pointer alone would end
  // at the NUL inside "y\0=3".
  ASSERT_TRUE(reader.LoadBytes(std::string_view(kText, sizeof kText - 1)));
  ASSERT_TRUE(reader.FindSection(u"a"));
  struct Seen {
    std::size_t line;
    std::u16string text;
    bool keyLine;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  std::u16string_view line;
  while (reader.NextSectionLine(line)) {
    std::u16string_view key;
    std::u16string_view value;
    const bool keyLine = CSetupDataReader::SplitKeyLine(line, key, value);
    // LineNumber speaks of the last line read, so it is asked before the next read. It counts the
    // LFs before that line: four precede "no key", which gives 5, with the skipped comment and
    // blank lines included.
    seen.push_back({reader.LineNumber(), std::u16string(line), keyLine});
  }
  EXPECT_EQ(seen,
            (std::vector<Seen>{
                {2, u"x=1", true}, {5, u"no key", false}, {6, u"= 2", false}, {7, u"y=3", true}}));
}

TEST(SetupDataReaderTest, SplitKeyLineAgreesWithFindKey) {
  using namespace std::literals;
  for (const std::u16string_view line :
       {u"K=v"sv, u"K = v"sv, u"K="sv, u"=v"sv, u"K"sv, u"K =a=b"sv, u"KX=v"sv, u"k\t=\tv"sv}) {
    SCOPED_TRACE(tq::ToUtf8(line));
    std::u16string_view key;
    std::u16string_view value;
    const bool split = CSetupDataReader::SplitKeyLine(line, key, value);
    // SplitKeyLine leaves the letter case of the key as it is while FindKey ignores it, so both
    // spellings are accepted here. "KX=v" splits well but is another key, and "K=" has no value,
    // so FindKey must refuse both.
    const bool isK = split && (key == u"K" || key == u"k");
    CSetupDataReader reader;
    ASSERT_TRUE(reader.LoadBytes("[S]\n" + tq::ToUtf8(line) + "\n"));
    ASSERT_TRUE(reader.FindSection(u"S"));
    std::u16string_view found;
    EXPECT_EQ(reader.FindKey(u"K", found), isK);
    if (isK) {
      EXPECT_EQ(found, value);
    }
  }
}

}  // namespace
