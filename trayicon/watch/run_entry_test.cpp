/*
 * Checks the text rules for Run values and command files with literal strings, so no registry,
 * file or spooler is needed. Each test walks a table of cases, and the comparison handed to the
 * code ignores ASCII letter case only.
 */
#include "watch/run_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text_util.h"

namespace {

// Stands in for the system's name comparison, which keeps the results independent of the machine's
// locale.
bool SameAscii(std::u16string_view a, std::u16string_view b) {
  return tq::EqualsIgnoreAsciiCase(a, b);
}

TEST(CommandFileOfRunValue, IsTheValueOfTheSwitchFu) {
  struct Case {
    std::u16string_view data;
    std::u16string_view path;
  };
  // Digits after FU give the value's length: FU15 takes the 15 characters of C:\a"b\TQC7.tmp, so
  // the quote inside does not end it. A value without quotes, or with nothing between them, yields
  // no path.
  const Case cases[] = {
      {u"\"C:\\KVX3\\trayicon.exe\" /FU \"C:\\Temp\\TQC1.tmp\" /EF \"HKCU\"",
       u"C:\\Temp\\TQC1.tmp"},
      // The switch's name is compared as the program's own parse compares it.
      {u"trayicon.exe /fu \"C:\\TQC4.tmp\"", u"C:\\TQC4.tmp"},
      {u"trayicon.exe /FU15 \"C:\\a\"b\\TQC7.tmp\" /EF \"HKCU\"", u"C:\\a\"b\\TQC7.tmp"},
      // The quotes of the program's own path come before the switch and do not count, nor does a
      // slash inside them.
      {u"\"C:\\Program Files/FU\\trayicon.exe\" /FU \"D:\\f.tmp\"", u"D:\\f.tmp"},
      // Other switches that begin with F are not FU.
      {u"trayicon.exe /F \"C:\\a b\\TQC2.tmp\"", u""},
      {u"trayicon.exe /FOO \"C:\\TQC3.tmp\"", u""},
      {u"trayicon.exe /FUx=\"C:\\TQC3.tmp\"", u""},
      {u"trayicon.exe /P \"/FU \\\"C:\\TQC8.tmp\\\"\"", u""},
      {u"trayicon.exe /P \"Office\"", u""},
      {u"trayicon.exe /FU C:\\TQC5.tmp", u""},
      {u"trayicon.exe /FU \"\"", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tq::CommandFileOfRunValue(c.data), c.path) << tq::ToUtf8(c.data);
  }
}

TEST(IsFileDirectlyIn, AnAbsolutePathWhoseDirectoryIsTheFolder) {
  const std::u16string_view temp = u"C:\\users\\kx\\Temp\\";
  struct Case {
    std::u16string_view path;
    bool inside;
  };
  const Case cases[] = {
      {u"C:\\users\\kx\\Temp\\TQC1.tmp", true},
      {u"c:\\USERS\\kx\\temp\\TQC1.tmp", true},
      {u"C:\\users\\kx\\Temp\\sub\\TQC1.tmp", false},
      {u"C:\\users\\kx\\Temp\\..\\TQC1.tmp", false},
      {u"C:\\users\\kx\\Temporary\\TQC1.tmp", false},
      {u"C:\\users\\kx\\TQC1.tmp", false},
      {u"C:\\users\\kx\\Temp\\", false},
      {u"TQC1.tmp", false},
      {u"\\users\\kx\\Temp\\TQC1.tmp", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tq::IsFileDirectlyIn(c.path, temp, SameAscii), c.inside) << tq::ToUtf8(c.path);
  }
  EXPECT_TRUE(tq::IsFileDirectlyIn(u"C:\\T\\f", u"C:\\T", SameAscii));
  // An empty folder must match nothing, or a missing temporary folder could let a file elsewhere
  // pass.
  EXPECT_FALSE(tq::IsFileDirectlyIn(u"C:\\T\\f", u"", SameAscii));
}

TEST(CommandFileNamesPrinter, ByThePrinterOrWithoutOneByThePort) {
  struct Case {
    const char* what;
    std::u16string_view text;
    std::u16string_view entry;
    bool names;
  };
  // The digits after P and O are value lengths here too: 9 for Office KX, 5 for LPT1:. Text
  // without either switch leaves the key empty, which matches no entry.
  const Case cases[] = {
      {"the printer", u"/P9 \"Office KX\"\r\n/O5 \"LPT1:\"\r\n", u"office kx", true},
      {"another printer", u"/P9 \"Office KY\"\r\n/O5 \"LPT1:\"\r\n", u"Office KX", false},
      {"the last P counts", u"/P \"Office KY\" /P \"Office KX\"", u"Office KX", true},
      {"a port-only printer", u"/O \"IP_10.0.0.7\"", u"IP_10.0.0.7", true},
      {"a port, yet a printer named", u"/P \"Office KX\" /O \"IP_10.0.0.7\"", u"IP_10.0.0.7",
       false},
      {"no names", u"/EF \"HKCU\"", u"Office KX", false},
      {"not a command file", u"MZ\x90", u"Office KX", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tq::CommandFileNamesPrinter(c.text, c.entry, SameAscii), c.names);
  }
}

}  // namespace
