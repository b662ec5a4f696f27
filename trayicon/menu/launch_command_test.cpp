#include "menu/launch_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_util.h"

namespace tq {
namespace {

// Little-endian UTF-16 bytes of ASCII text, then the NUL: written out independently of the code.
std::vector<std::uint8_t> AsciiFileBytes(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (char c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
  }
  // One more zero pair for the closing NUL, which is there even when the text is empty.
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

TEST(LauncherCmdFile, StatusAndPreferencesFilesByteForByte) {
  const struct {
    const char* what;
    std::u16string printer;
    std::u16string port;
    std::u16string model;
    bool preferences;
    std::string text;
  } cases[] = {
      {"status window: 30 code units, 62 bytes", u"KX", u"USB001", u"K", false,
       "/P2 \"KX\"\n/O6 \"USB001\"\n/M1 \"K\"\n"},
      {"preferences: 66 bytes", u"KX", u"USB001", u"K", true,
       "/P2 \"KX\"\n/O6 \"USB001\"\n/M1 \"K\"\n/E"},
      {"empty names", u"", u"", u"", false, "/P0 \"\"\n/O0 \"\"\n/M0 \"\"\n"},
      {"names as they are", u"KX \"Office\"\\1", u"\\\\srv\\kx", u"KX-1000", false,
       "/P13 \"KX \"Office\"\\1\"\n/O8 \"\\\\srv\\kx\"\n/M7 \"KX-1000\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string text = LauncherCmdFileText(c.printer, c.port, c.model, c.preferences);
    EXPECT_EQ(ToUtf8(text), c.text);
    EXPECT_EQ(CmdFileBytes(text), AsciiFileBytes(c.text));
  }
  // The three lines take 9, 13 and 8 code units with their line feeds, 30 in all; with the NUL
  // that is 31 times 2 bytes. "/E" adds two units, hence 66.
  EXPECT_EQ(CmdFileBytes(LauncherCmdFileText(u"KX", u"USB001", u"K", false)).size(), 62u);
  EXPECT_EQ(CmdFileBytes(LauncherCmdFileText(u"KX", u"USB001", u"K", true)).size(), 66u);
}

TEST(LauncherCmdFile, LengthsCountCodeUnitsAndBytesAreLittleEndian) {
  // U+1F5A8 takes two code units; U+5370 is one.
  const std::u16string text = LauncherCmdFileText(u"\U0001F5A8\u5370", u"P", u"M", false);
  EXPECT_EQ(text.substr(0, 4), u"/P3 ");
  const std::vector<std::uint8_t> bytes = CmdFileBytes(text);
  // The surrogate pair D83D DDA8 and then 5370, each with its low byte first.
  const std::vector<std::uint8_t> printer = {0x3D, 0xD8, 0xA8, 0xDD, 0x70, 0x53};
  // The name starts after the five code units of /P3, the blank and the opening quote, which is
  // byte 10.
  EXPECT_TRUE(std::equal(printer.begin(), printer.end(), bytes.begin() + 10));
  EXPECT_EQ(bytes.size(), (text.size() + 1) * 2);
}

// The program is quoted whether it has blanks or not, so that none is read as a shorter program.
TEST(ProgramCommandLine, QuotesTheProgramAndTheFile) {
  const struct {
    std::u16string_view program;
    std::u16string_view commandFile;
    const char* line;
  } cases[] = {
      {u"C:\\Program Files\\KX\\TQLAUNCH.EXE", u"C:\\Temp\\TQC1.tmp",
       "\"C:\\Program Files\\KX\\TQLAUNCH.EXE\" /FU \"C:\\Temp\\TQC1.tmp\""},
      {u"C:\\d\\TQCOMP.EXE", u"C:\\Temp\\TQC1A2B.tmp",
       "\"C:\\d\\TQCOMP.EXE\" /FU \"C:\\Temp\\TQC1A2B.tmp\""},
      {u"C:\\d\\TQCOMP.EXE", u"", "\"C:\\d\\TQCOMP.EXE\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ToUtf8(ProgramCommandLine(c.program, c.commandFile)), c.line);
  }
}

}  // namespace
}  // namespace tq
