/*
 * Runs ReadLong over a table of texts and checks both the value and the number of characters
 * consumed, which includes leading white space, sign and prefix once a digit was read.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

TEST(ReadLong, ReadsAsWcstolWithA32BitLong) {
  const struct {
    std::u16string text;
    int base;
    std::int32_t value;
    std::size_t consumed;
  } cases[] = {
      {u"42", 10, 42, 2},
      {u" \t\r\n+17x", 10, 17, 7},
      {u"-2147483648", 10, INT32_MIN, 11},
      {u"2147483647", 10, INT32_MAX, 10},
      {u"2147483648", 10, INT32_MAX, 10},             // clamped
      {u"-99999999999999999999", 10, INT32_MIN, 21},  // clamped, every digit read
      {u"", 10, 0, 0},
      {u"-", 10, 0, 0},
      {u"abc", 10, 0, 0},
      {u"0x1F", 16, 31, 4},
      {u"1f", 16, 31, 2},
      {u"0xG", 16, 0, 1},  // "0x" is taken only before a hexadecimal digit
      {u"0x", 16, 0, 1},
      {u"0x1F", 10, 0, 1},
      {u"-0x80000000", 16, INT32_MIN, 11},
      {u"FFFFFFFF", 16, INT32_MAX, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " base " + std::to_string(c.base));
    // No case expects 99, so a call that does not set the count fails, also where 0 is expected.
    std::size_t consumed = 99;
    EXPECT_EQ(ReadLong(c.text, c.base, &consumed), c.value);
    EXPECT_EQ(consumed, c.consumed);
  }
}

}  // namespace
}  // namespace tq
