/*
 * Checks the presence and port rules with tables of inputs and expected answers, without a spooler
 * or a printer. Enum values and UTF-16 text are turned into narrow text before most comparisons,
 * so that a failure prints something readable.
 */
#include "driver/printer_presence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_util.h"

namespace {

using tq::PrinterListAnswer;
using tq::PrinterOpenResult;
using tq::PrinterPresence;

// There is no default case, so a compiler can warn when a new enumerator lacks a name; the "?"
// serves only values outside the enum.
const char* NameOf(PrinterPresence presence) {
  switch (presence) {
    case PrinterPresence::kPresent:
      return "present";
    case PrinterPresence::kGone:
      return "gone";
    case PrinterPresence::kUnknown:
      return "unknown";
  }
  return "?";
}

// Only "no such printer" with a list that was read and lacks the printer is evidence.
TEST(PrinterPresenceRule, ByNameGoneOnlyOnTheSpoolersEvidence) {
  const struct {
    const char* what;
    PrinterOpenResult open;
    PrinterListAnswer list;
    PrinterPresence presence;
  } cases[] = {
      {"opens", PrinterOpenResult::kOpened, PrinterListAnswer::kNotRead, PrinterPresence::kPresent},
      {"deleted", PrinterOpenResult::kNoSuchPrinter, PrinterListAnswer::kLacks,
       PrinterPresence::kGone},
      {"a connection whose server is offline", PrinterOpenResult::kNoSuchPrinter,
       PrinterListAnswer::kHolds, PrinterPresence::kUnknown},
      {"no such printer, the list unreadable", PrinterOpenResult::kNoSuchPrinter,
       PrinterListAnswer::kNotRead, PrinterPresence::kUnknown},
      {"the spooler unreachable", PrinterOpenResult::kFailed, PrinterListAnswer::kNotRead,
       PrinterPresence::kUnknown},
      // A failed open is no evidence, whatever a list says.
      {"the open failed, the list lacks it", PrinterOpenResult::kFailed, PrinterListAnswer::kLacks,
       PrinterPresence::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on these pointers would compare addresses.
    EXPECT_STREQ(NameOf(tq::PresenceByName(c.open, c.list)), NameOf(c.presence));
  }
}

TEST(PrinterPresenceRule, ByPortTheListDecides) {
  // Unlike the rule by name, a list that holds the port is enough for present, since there is no
  // open to consult.
  EXPECT_EQ(tq::PresenceByPort(PrinterListAnswer::kHolds), PrinterPresence::kPresent);
  EXPECT_EQ(tq::PresenceByPort(PrinterListAnswer::kLacks), PrinterPresence::kGone);
  EXPECT_EQ(tq::PresenceByPort(PrinterListAnswer::kNotRead), PrinterPresence::kUnknown);
}

TEST(PrinterPresenceRule, PortsOfAPooledPrinter) {
  const struct {
    std::u16string field;
    std::vector<std::string> ports;
  } cases[] = {
      {u"LPT1:", {"LPT1:"}},
      {u"LPT1:,LPT2:,FILE:", {"LPT1:", "LPT2:", "FILE:"}},
      {u"LPT1:,,IP_10.0.0.1,", {"LPT1:", "IP_10.0.0.1"}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tq::ToUtf8(c.field));
    std::vector<std::string> ports;
    // The views point into c.field, which lives through the loop; converting them makes copies.
    for (std::u16string_view port : tq::PortsOf(c.field)) {
      ports.push_back(tq::ToUtf8(port));
    }
    EXPECT_EQ(ports, c.ports);
  }
}

// The programs get the command line's port while the printer still has it, a pooled printer's
// first port otherwise, and never no port for a port the instance has.
TEST(PrinterPresenceRule, PortForPrograms) {
  // Exact equality will do here, because how port names compare is left to the caller.
  const auto same = [](std::u16string_view a, std::u16string_view b) { return a == b; };
  const struct {
    std::u16string current;
    std::u16string field;
    std::string want;
  } cases[] = {
      {u"LPT1:", u"LPT1:", "LPT1:"},
      {u"LPT1:", u"LPT2:", "LPT2:"},
      {u"LPT2:", u"LPT1:,LPT2:,FILE:", "LPT2:"},
      {u"USB001", u"LPT1:,LPT2:,FILE:", "LPT1:"},
      {u"", u",LPT3:,LPT1:", "LPT3:"},
      {u"LPT1:", u"", "LPT1:"},
      {u"LPT1:", u",,", "LPT1:"},
      {u"", u"", ""},
  };
  // "USB001" is not among the three ports, so the first, "LPT1:", is taken. In ",LPT3:,LPT1:" the
  // empty piece is skipped and "LPT3:" counts as first. The field ",," lists no port, so the
  // current one stays, and with both empty the answer is empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(tq::ToUtf8(c.current + u" / " + c.field));
    EXPECT_EQ(tq::ToUtf8(tq::PortForPrograms(c.current, c.field, same)), c.want);
  }
}

}  // namespace
