/*
 * Checks the list the way a menu build uses it: one Parse, then one question before each item.
 * Layout turns the answers into text, so a case can show the expected menu at a glance. Other
 * tests look at the stored ordinals and counters directly, and parse again on the same list to
 * show that each Parse starts afresh.
 */
#include "menu/separator_list.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text_util.h"

namespace tq {
namespace {

// The extra items of a menu with `items` entries, as digits, with "|" where a separator goes.
std::string Layout(SeparatorList& list, std::size_t items) {
  std::string layout;
  for (std::size_t added = 0; added < items; ++added) {
    // Asks with the count before this item, so a separator for ordinal 2 is taken when added is 1.
    if (list.TakeSeparatorBefore(added)) {
      layout += '|';
    }
    layout += std::to_string(added + 1);
  }
  return layout;
}

TEST(SeparatorList, PlacesSeparatorsByTheOrdinalsInTheOrderWritten) {
  // In "1,1" the second 1 stays unused, because the count has moved on by the time it is next.
  const struct {
    std::u16string value;
    std::size_t items;
    std::string layout;
  } cases[] = {
      {u"2,4", 5, "1|23|45"},
      {u"4,2", 5, "123|45"},  // a smaller ordinal after a larger one never matches
      {u"1", 3, "|123"},
      {u"3,5", 5, "12|34|5"},
      {u"1,1", 2, "|12"},
      {u"", 3, "123"},
      {u"7", 3, "123"},
      // Fields are read as wcstol reads them.
      {u" 2,\t+3x,-4", 5, "1|2|345"},
      // A field that places nothing blocks every later one.
      {u"abc,2", 3, "123"},
      {u"0,2", 3, "123"},
      {u"-1,2", 3, "123"},
      {u"2,,3", 4, "1|234"},
      {u"99999999999,2", 3, "123"},
      {u"2147483647,2", 3, "123"},
      {u"-2147483648,2", 3, "123"},
      {u"2147483646,2", 3, "123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.value));
    SeparatorList list;
    EXPECT_EQ(list.Parse(c.value), SeparatorParse::kParsed);
    EXPECT_EQ(Layout(list, c.items), c.layout);
  }
}

TEST(SeparatorList, ReadsTheFirst79FieldsAndLeavesOverflowsZero) {
  std::u16string value;
  // The trailing comma adds an empty 82nd field; the text has 234 characters and so stays within
  // the length limit.
  for (int n = 1; n <= 81; ++n) {
    value += ToDecimal(n) + u",";
  }
  SeparatorList list;
  ASSERT_EQ(list.Parse(value), SeparatorParse::kParsed);
  EXPECT_EQ(list.Ordinals().front(), 1);
  EXPECT_EQ(list.Ordinals().back(), 79);
  EXPECT_EQ(Layout(list, 3), "|1|2|3");

  ASSERT_EQ(list.Parse(u"5,99999999999,-99999999999,x,8"), SeparatorParse::kParsed);
  // The sixth entry lies past the last field and shows that the 6 left there by the parse before
  // was cleared.
  const std::array<std::int32_t, 6> expected = {5, 0, 0, 0, 8, 0};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), list.Ordinals().begin()));
}

TEST(SeparatorList, AValueThatDoesNotFitTheTextBufferPlacesNothing) {
  SeparatorList list;
  // Two characters and 257 zeros make 259, the longest text that fits. The second field reads as
  // 0, so only the 1 places a separator.
  const std::u16string fits = u"1," + std::u16string(257, u'0');
  EXPECT_EQ(list.Parse(fits), SeparatorParse::kParsed);
  EXPECT_EQ(Layout(list, 2), "|12");

  // One more zero makes 260 characters. The layout below then has no separator, although the parse
  // before had stored a 1.
  EXPECT_EQ(list.Parse(fits + u"0"), SeparatorParse::kTooLong);
  EXPECT_EQ(Layout(list, 2), "12");
}

TEST(SeparatorList, TellsHowManyOrdinalsWereUsedOfHowManyFields) {
  SeparatorList list;
  ASSERT_EQ(list.Parse(u"2,9,3"), SeparatorParse::kParsed);
  EXPECT_EQ(list.FieldCount(), 3u);
  // The 2 matches before the second item and is used up; the 9 is next and never matches among
  // four items.
  EXPECT_EQ(Layout(list, 4), "1|234");
  EXPECT_EQ(list.Used(), 1u) << "9 waits for a ninth item and blocks the 3";

  std::u16string many;
  // No comma after the last number this time, so there are exactly 81 fields, two more than are
  // read.
  for (int n = 1; n <= 81; ++n) {
    many += ToDecimal(n) + (n < 81 ? u"," : u"");
  }
  ASSERT_EQ(list.Parse(many), SeparatorParse::kParsed);
  EXPECT_EQ(list.FieldCount(), 81u);
  ASSERT_EQ(list.Parse(u""), SeparatorParse::kParsed);
  EXPECT_EQ(list.FieldCount(), 0u);
}

}  // namespace
}  // namespace tq
