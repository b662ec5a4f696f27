/*
 * Pins the exact text of prefixes and payloads with fixed inputs, without a sink, a clock or a
 * file.
 */
#include "base/log_line.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(LogLine, PrefixFormat) {
  struct Case {
    std::uint32_t pid;
    std::uint32_t tick;
    const char* expected;
  };
  // The third process id shows that four digits are a minimum. In the last case 4294967295 ms is
  // 71582 minutes (4294920000 ms) and 47295 ms, hence 47.295.
  const Case cases[] = {
      {0x0A1C, 123u * 60000 + 5 * 1000 + 42, "0A1C;  123:05.042; "},
      {0x1, 0, "0001;    0:00.000; "},
      {0x12345, 59999, "12345;    0:59.999; "},
      // The 32-bit tick counter's last value before it wraps to 0.
      {0xFFFF, 0xFFFFFFFFu, "FFFF;71582:47.295; "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogLinePrefix(c.pid, c.tick), c.expected) << c.tick;
  }
}

TEST(LogLine, Payloads) {
  EXPECT_EQ(LogPayloadText(u"***** LOG START ******"), "***** LOG START ******\n");
  EXPECT_EQ(LogPayloadLabelText(u"CmdLine", u"/P \"x\""), "CmdLine : /P \"x\"\n");
  // The high half is dropped, and the low half 0xFFFFFFFE is -2 as a signed number.
  EXPECT_EQ(LogPayloadLabelNumber(u"hWnd", 0x12345678FFFFFFFELL), "hWnd : -2\n");
  EXPECT_EQ(LogPayloadLabelNumber(u"n", -2147483648LL), "n : -2147483648\n");
  EXPECT_EQ(LogPayloadText(u"Dru\u00e7ker \u6f22"), "Dru?ker ?\n");
}

}  // namespace
}  // namespace tq
