#include "menu/run_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text_util.h"

namespace {

TEST(CommandFileOfRunValue, FindsTheQuotedPathAfterTheSwitch) {
  struct Case {
    std::u16string_view data;
    std::u16string_view path;
  };
  const Case cases[] = {
      {u"\"C:\\KVX3\\trayicon.exe\" /FU \"C:\\Temp\\TQC1.tmp\" /EF \"HKCU\"",
       u"C:\\Temp\\TQC1.tmp"},
      // "/F" alone names the file as well; what follows the switch up to the quote is skipped.
      {u"trayicon.exe /F \"C:\\a b\\TQC2.tmp\"", u"C:\\a b\\TQC2.tmp"},
      {u"trayicon.exe /FUx=\"C:\\TQC3.tmp\"", u"C:\\TQC3.tmp"},
      // The quotes of the program's own path come before the switch and do not count.
      {u"\"C:\\Program Files\\trayicon.exe\" /FU \"D:\\f.tmp\"", u"D:\\f.tmp"},
      // Letter case counts.
      {u"trayicon.exe /fu \"C:\\TQC4.tmp\"", u""},
      {u"trayicon.exe /P \"Office\"", u""},
      {u"trayicon.exe /FU C:\\TQC5.tmp", u""},
      {u"trayicon.exe /FU \"C:\\TQC6.tmp", u""},
      {u"trayicon.exe /FU \"\"", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tq::CommandFileOfRunValue(c.data), c.path) << tq::ToUtf8(c.data);
  }
}

}  // namespace
