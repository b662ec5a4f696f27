/*
 * Checks the bounded FixedText buffer and the text helpers at their edges: text that just fits,
 * letters outside ASCII, the most negative 32-bit number and malformed UTF-8.
 */
#include "base/text_util.h"

#include <gtest/gtest.h>

#include "base/fixed_text.h"

namespace tq {
namespace {

// Capacity 5 takes four characters; a fifth is refused. A failed Append keeps the old text, while
// a failed Assign or AssignJoined leaves it empty.
TEST(FixedText, WritesFitWholeOrFail) {
  FixedText<5> text;
  EXPECT_TRUE(text.Assign(u"abcd"));
  EXPECT_EQ(text.View(), u"abcd");
  EXPECT_FALSE(text.Append(u"e"));
  EXPECT_EQ(text.View(), u"abcd");
  EXPECT_FALSE(text.Assign(u"abcde"));
  EXPECT_TRUE(text.Empty());
  EXPECT_TRUE(text.AssignJoined({u"ab", u"\\", u"c"}));
  EXPECT_EQ(text.View(), u"ab\\c");
  EXPECT_FALSE(text.AssignJoined({u"ab", u"cd", u"e"}));
  EXPECT_TRUE(text.Empty());
}

TEST(TextUtil, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(EqualsIgnoreAsciiCase(u"Install", u"iNSTALL"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase(u"\u00e4", u"\u00c4"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase(u"ab", u"abc"));
  EXPECT_EQ(TrimWhiteSpace(u" \t\r\n\v\fx y \r"), u"x y");
  EXPECT_EQ(ToDecimal(-2147483648LL), u"-2147483648");
  EXPECT_EQ(ToDecimal(0), u"0");
}

TEST(TextUtil, Utf8RoundTripAndReplacement) {
  const std::u16string text = u"Dru\u00f1ker \u6f22 \U0001F5A8";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(FromUtf8("a\xFF"
                     "b"),
            u"a\uFFFDb");
  // Both bytes of the cut-off sequence are replaced one by one.
  EXPECT_EQ(FromUtf8("\xE2\x82"), u"\uFFFD\uFFFD");
}

}  // namespace
}  // namespace tq
