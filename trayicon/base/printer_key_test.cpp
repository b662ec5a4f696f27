/*
 * Runs a table of printer and port names through PrinterKeyOf: a printer name wins even when a
 * port is given and counts as local, while a port name standing alone becomes the key and is
 * marked network.
 */
#include "base/printer_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrinterKey, PrinterNameElsePortNameAsANetworkPrinter) {
  struct Case {
    std::u16string_view printer;
    std::u16string_view port;
    std::u16string_view key;
    bool network;
  };
  const Case cases[] = {
      {u"Printer", u"LPT1:", u"Printer", false},
      {u"Printer", u"", u"Printer", false},
      {u"", u"LPT1:", u"LPT1:", true},
      // Neither: the empty printer name, a local printer.
      {u"", u"", u"", false},
  };
  for (const Case& c : cases) {
    const tq::PrinterKey key = tq::PrinterKeyOf(c.printer, c.port);
    EXPECT_EQ(key.name, c.key);
    EXPECT_EQ(key.network, c.network);
  }
}

}  // namespace
