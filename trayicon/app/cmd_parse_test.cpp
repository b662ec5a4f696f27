#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmd_info.h"
#include "memory_cmd_environment.h"
#include "base/cmd_file_text.h"
#include "base/text_util.h"

namespace tq {
namespace {

using Paths = std::vector<std::u16string>;

constexpr char16_t kTemp[] = u"C:\\Temp\\";

class CmdParse : public ::testing::Test {
 protected:
  CmdParse() { env_.tempDirectory = kTemp; }
  int Parse(std::u16string commandLine) {
    info_.m_strCmdLine = std::move(commandLine);
    return info_.Parse();
  }
  tqtest::MemoryCmdEnvironment env_;
  CCmdInfo info_{env_};
};

TEST(CmdFileText, Decode) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::u16string text;
  };
  // Units are two bytes, low byte first: 0x3A, 0x30 gives U+303A, and 0, 'a' gives U+6100. Only a
  // unit with both bytes zero ends the text.
  const Case cases[] = {
      {"no bytes", {}, u""},
      {"little-endian units", {'/', 0, 'P', 0, 0x3A, 0x30}, u"/P\u303A"},
      {"odd last byte completed by a zero high byte", {'/', 0, 'P'}, u"/P"},
      {"text ends at the first NUL", {'a', 0, 0, 0, 'b', 0}, u"a"},
      {"a zero high byte alone is no NUL", {0, 'a', 'b', 0}, u"\u6100b"},
      {"byte-order mark is kept as text", {0xFF, 0xFE, '/', 0}, u"\uFEFF/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeCmdFileText(c.bytes), c.text);
  }
  const std::u16string text = u"/P12 \"Office Laser\"\n/EF \"HKCU\"";
  EXPECT_EQ(DecodeCmdFileText(EncodeCmdFileText(text)), text);
}

// The file's text replaces m_strCmdLine, but fields already set are not reset: /P is overwritten
// by the file, while /R, which the file lacks, stays 1.
TEST_F(CmdParse, CommandFileOverridesTheCommandLineAndIsDeleted) {
  env_.AddTextFile(u"C:\\cmd\\a.tmp", u"/P \"Laser\"\n/O \"USB001\"\n/D \"Drv\"\n/M \"KX-1000\"\n");
  ASSERT_EQ(Parse(u"/P \"Other\" /R /FU \"C:\\cmd\\a.tmp\""), 1);
  EXPECT_EQ(info_.m_szPrinterName, u"Laser");
  EXPECT_EQ(info_.m_szPortName, u"USB001");
  EXPECT_EQ(info_.m_szModelID, u"KX-1000");
  EXPECT_EQ(info_.m_fRemove, 1);  // from the command line, kept
  EXPECT_EQ(info_.m_szFUFile, u"C:\\cmd\\a.tmp");
  EXPECT_EQ(info_.m_strCmdLine.substr(0, 11), u"/P \"Laser\"\n");
  EXPECT_EQ(env_.filesDeleted, Paths{u"C:\\cmd\\a.tmp"});
  EXPECT_TRUE(env_.printersAsked.empty());  // driver and port were given
}

TEST_F(CmdParse, DeletionFollowsTheRunKeySwitch) {
  struct Case {
    const char* what;
    std::u16string commandLine;
    std::u16string fileText;
    bool deleted;
  };
  const Case cases[] = {
      {"not started from a Run key", u"/FU \"f\"", u"/P \"x\"", true},
      {"Run key of the user on the command line", u"/EF \"HKCU\" /FU \"f\"", u"/P \"x\"", false},
      {"machine Run key on the command line", u"/EF \"hklm\" /FU \"f\"", u"/P \"x\"", false},
      {"Run key named only in the file", u"/FU \"f\"", u"/EF \"HKCU\"", false},
      {"an unknown Run key changes nothing", u"/FU \"f\"", u"/EF \"HKCR\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::MemoryCmdEnvironment env;
    env.AddTextFile(u"f", c.fileText);
    CCmdInfo info(env);
    info.m_strCmdLine = c.commandLine;
    EXPECT_EQ(info.Parse(), 1);
    EXPECT_EQ(env.filesRead, Paths{u"f"});
    EXPECT_EQ(env.HasFile(u"f"), !c.deleted);
  }
}

// The name as given matches no file, so the temporary directory is put in front; the deletion must
// go to that full path, not to the bare name.
TEST_F(CmdParse, BareNameIsLookedForUnderTheTemporaryDirectory) {
  env_.AddTextFile(u"C:\\Temp\\TQC1.tmp", u"/P \"Laser\"");
  ASSERT_EQ(Parse(u"/FU \"TQC1.tmp\""), 1);
  EXPECT_EQ(info_.m_szPrinterName, u"Laser");
  EXPECT_EQ(info_.m_strTempPath, kTemp);
  EXPECT_EQ(env_.filesDeleted, Paths{u"C:\\Temp\\TQC1.tmp"});
}

TEST_F(CmdParse, WithoutATemporaryDirectoryTheCurrentOneIsTried) {
  env_.tempDirectory.clear();
  env_.AddTextFile(u".\\f.tmp", u"/P \"Laser\"");
  ASSERT_EQ(Parse(u"/FU \"f.tmp\""), 1);
  EXPECT_EQ(info_.m_strTempPath, u".\\");
  EXPECT_EQ(info_.m_szPrinterName, u"Laser");
}

TEST_F(CmdParse, UnreadableCommandFileFailsTheParse) {
  struct Case {
    const char* what;
    std::u16string name;
  };
  const Case cases[] = {
      {"missing everywhere", u"missing.tmp"},
      {"empty name", u""},
      // The temporary directory and the name together exceed 259 characters.
      {"too long under the temporary directory", std::u16string(255, u'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::MemoryCmdEnvironment env;
    env.tempDirectory = kTemp;
    CCmdInfo info(env);
    info.m_strCmdLine = u"/P \"Laser\" /FU \"" + c.name + u"\"";
    EXPECT_EQ(info.Parse(), 0);
    // Driver and port are not completed after the failure.
    EXPECT_TRUE(env.printersAsked.empty());
    EXPECT_EQ(info.m_szPrinterName, u"Laser");
  }
}

// Parsing goes depth first: a is read, then b, and b is deleted before a because a waits until its
// nested file is finished. The /P from b wins, while /O from a stays since b does not set it.
TEST_F(CmdParse, NestedCommandFilesAreFollowed) {
  env_.AddTextFile(u"a", u"/P \"from a\" /O \"a\" /FU \"b\"");
  env_.AddTextFile(u"b", u"/P \"from b\"");
  ASSERT_EQ(Parse(u"/FU \"a\""), 1);
  EXPECT_EQ(info_.m_szPrinterName, u"from b");
  EXPECT_EQ(info_.m_szPortName, u"a");
  EXPECT_EQ(info_.m_szFUFile, u"b");
  EXPECT_EQ(env_.filesRead, (Paths{u"a", u"b"}));
  EXPECT_EQ(env_.filesDeleted, (Paths{u"b", u"a"}));
}

TEST_F(CmdParse, NoCommandFileIsReadTwice) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::u16string, std::u16string>> files;
    std::u16string commandLine;
    Paths read;
  };
  const Case cases[] = {
      {"a file naming itself", {{u"a", u"/FU \"a\" /P \"x\""}}, u"/FU \"a\"", {u"a"}},
      // The environment's paths are case-sensitive; the parse still takes "A" for "a", as the
      // Windows file system does.
      {"in another letter case", {{u"a", u"/FU \"A\""}, {u"A", u"/P \"y\""}}, u"/FU \"a\"", {u"a"}},
      {"a ring of two files",
       {{u"a", u"/FU \"b\""}, {u"b", u"/FU \"a\""}},
       u"/FU \"a\"",
       {u"a", u"b"}},
      {"a bare name that leads back to a file already read",
       {{u"C:\\Temp\\a", u"/FU \"C:\\Temp\\b\""}, {u"C:\\Temp\\b", u"/FU \"a\""}},
       u"/FU \"C:\\Temp\\a\"",
       {u"C:\\Temp\\a", u"C:\\Temp\\b", u"C:\\Temp\\a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::MemoryCmdEnvironment env;
    env.tempDirectory = kTemp;
    for (const auto& [path, text] : c.files) {
      env.AddTextFile(path, text);
    }
    CCmdInfo info(env);
    info.m_strCmdLine = c.commandLine;
    EXPECT_EQ(info.Parse(), 1);
    EXPECT_EQ(env.filesRead, c.read);
    for (const std::u16string& path : c.read) {
      EXPECT_FALSE(env.HasFile(path));  // every file read was deleted
    }
  }
}

TEST_F(CmdParse, NestingIsBounded) {
  // f0 names f1, f1 names f2, ... f11 names nothing.
  for (int i = 0; i < 12; ++i) {
    const std::u16string next = i < 11 ? u"/FU \"f" + ToDecimal(i + 1) + u"\"" : u"";
    env_.AddTextFile(u"f" + ToDecimal(i), u"/N \"" + ToDecimal(i) + u"\" " + next);
  }
  // Reaching the depth limit is no failure: the parse returns 1 after the eight files f0 to f7,
  // and f8 stays unread and undeleted.
  ASSERT_EQ(Parse(u"/FU \"f0\""), 1);
  ASSERT_EQ(env_.filesRead.size(), static_cast<std::size_t>(CCmdInfo::kMaxCmdFileDepth));
  EXPECT_EQ(env_.filesRead.back(), u"f7");
  EXPECT_EQ(info_.m_szOptN, u"7");
  EXPECT_EQ(info_.m_szFUFile, u"f8");  // named, but not followed
  EXPECT_TRUE(env_.HasFile(u"f8"));
}

TEST_F(CmdParse, ByteOrderMarkParsesLikeNone) {
  std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
  const std::vector<std::uint8_t> text = EncodeCmdFileText(u"/P \"Laser\" /EF \"HKCU\"");
  bytes.insert(bytes.end(), text.begin(), text.end());
  // Stored as raw bytes so that the mark comes first. Decoding keeps it as U+FEFF, and the
  // tokenizer passes over what stands before the first slash.
  env_.files[u"f"] = bytes;
  ASSERT_EQ(Parse(u"/FU \"f\""), 1);
  EXPECT_EQ(info_.m_szPrinterName, u"Laser");
  EXPECT_EQ(info_.m_IconFrom, 1);
}

// Only the names the command line lacks come from the spooler: a port it gave stays when the
// printer reports none, and the driver is known on its own. A spooler without an answer is told
// apart from a printer it does not know, so that the start-up asks again.
TEST(CmdResolve, DriverAndPort) {
  struct Case {
    const char* what;
    std::u16string printer, driver, port;
    tqtest::MemoryCmdEnvironment::PrinterAnswer spooler;
    int result;
    bool asked;
    std::u16string driverAfter, portAfter;
    tq::Answer answer;
  };
  const tqtest::MemoryCmdEnvironment::PrinterAnswer found{1, u"Spool Driver", u"USB001"};
  const tq::Answer answered = tq::Answer::kAnswered;
  const Case cases[] = {
      {"both given", u"Laser", u"Drv", u"LPT1:", found, 1, false, u"Drv", u"LPT1:", answered},
      {"both given without a printer", u"", u"Drv", u"LPT1:", found, 1, false, u"Drv", u"LPT1:",
       answered},
      {"port missing", u"Laser", u"Drv", u"", found, 1, true, u"Drv", u"USB001", answered},
      {"driver missing", u"Laser", u"", u"LPT1:", found, 1, true, u"Spool Driver", u"LPT1:",
       answered},
      {"spooler knows the driver only",
       u"Laser",
       u"",
       u"",
       {1, u"Spool Driver", u""},
       1,
       true,
       u"Spool Driver",
       u"",
       answered},
      {"a printer without a port keeps the given one",
       u"Laser",
       u"",
       u"LPT3:",
       {1, u"Spool Driver", u""},
       1,
       true,
       u"Spool Driver",
       u"LPT3:",
       answered},
      {"spooler does not know it: the driver given is kept",
       u"Laser",
       u"Drv",
       u"",
       {0, u"", u""},
       1,
       true,
       u"Drv",
       u"",
       answered},
      {"spooler does not know it: no driver",
       u"Laser",
       u"",
       u"LPT1:",
       {0, u"", u""},
       0,
       true,
       u"",
       u"LPT1:",
       answered},
      {"a name too long for the fields",
       u"Laser",
       u"",
       u"",
       {-1, u"", u""},
       0,
       true,
       u"",
       u"",
       answered},
      {"no answer from the spooler",
       u"Laser",
       u"",
       u"",
       {2, u"", u""},
       0,
       true,
       u"",
       u"",
       tq::Answer::kNoAnswer},
      {"no printer name", u"", u"Drv", u"", found, 0, false, u"Drv", u"", answered},
      {"no printer name, no driver", u"", u"", u"LPT1:", found, 0, false, u"", u"LPT1:", answered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::MemoryCmdEnvironment env;
    env.printerAnswer = c.spooler;
    CCmdInfo info(env);
    info.m_szPrinterName = c.printer;
    info.m_szDriverName = c.driver;
    info.m_szPortName = c.port;
    info.m_szModelID = u"KX-1000";
    EXPECT_EQ(info.ResolveDriverAndPort(), c.result);
    EXPECT_EQ(env.printersAsked, c.asked ? Paths{c.printer} : Paths{});
    EXPECT_EQ(info.m_szDriverName, c.driverAfter);
    EXPECT_EQ(info.m_szPortName, c.portAfter);
    EXPECT_EQ(info.CompleteIdentity(), c.answer);
  }
}

TEST(CmdResolve, ModelID) {
  struct Case {
    const char* what;
    std::u16string model, driver, answer;
    tq::Answer spooler;
    int result;
    Paths asked;
    std::u16string modelAfter;
  };
  const tq::Answer answered = tq::Answer::kAnswered;
  const Case cases[] = {
      {"given", u"KX-2000", u"Drv", u"KX-1000", answered, 1, {}, u"KX-2000"},
      {"no driver to ask by", u"", u"", u"KX-1000", answered, 0, {}, u""},
      {"from the driver's data", u"", u"Drv", u"KX-1000", answered, 1, {u"Laser|Drv"}, u"KX-1000"},
      {"the driver's data has none", u"", u"Drv", u"", answered, 0, {u"Laser|Drv"}, u""},
      {"no answer from the spooler",
       u"",
       u"Drv",
       u"KX-1000",
       tq::Answer::kNoAnswer,
       0,
       {u"Laser|Drv"},
       u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::MemoryCmdEnvironment env;
    env.modelID = c.answer;
    env.modelAnswer = c.spooler;
    CCmdInfo info(env);
    info.m_szPrinterName = u"Laser";
    info.m_szDriverName = c.driver;
    info.m_szPortName = u"LPT1:";
    info.m_szModelID = c.model;
    EXPECT_EQ(info.ResolveModelID(), c.result);
    EXPECT_EQ(env.modelsAsked, c.asked);
    EXPECT_EQ(info.m_szModelID, c.modelAfter);
    EXPECT_EQ(info.CompleteIdentity(), c.spooler);
  }
}

TEST(CmdResolve, ParseCompletesTheIdentity) {
  tqtest::MemoryCmdEnvironment env;
  env.printerAnswer = {1, u"Spool Driver", u"USB001"};
  env.modelID = u"KX-1000";
  CCmdInfo info(env);
  info.m_strCmdLine = u"/P \"Laser\"";
  ASSERT_EQ(info.Parse(), 1);
  EXPECT_EQ(info.m_szDriverName, u"Spool Driver");
  EXPECT_EQ(info.m_szPortName, u"USB001");
  EXPECT_EQ(info.m_szModelID, u"KX-1000");
  EXPECT_EQ(env.modelsAsked, Paths{u"Laser|Spool Driver"});
}

TEST(CmdDeleteFile, OwnPathThenTemporaryDirectory) {
  struct Case {
    const char* what;
    std::u16string path;
    Paths files;
    int result;
    Paths deleted;
  };
  const Case cases[] = {
      {"at its own path", u"C:\\x\\f", {u"C:\\x\\f", u"C:\\Temp\\C:\\x\\f"}, 1, {u"C:\\x\\f"}},
      {"under the temporary directory", u"f", {u"C:\\Temp\\f"}, 1, {u"C:\\Temp\\f"}},
      {"nowhere", u"f", {u"C:\\x\\f"}, 0, {}},
      {"empty path", u"", {u"C:\\Temp\\"}, 0, {}},
      {"too long under the temporary directory", std::u16string(255, u'n'), {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::MemoryCmdEnvironment env;
    env.tempDirectory = kTemp;
    for (const std::u16string& path : c.files) {
      env.AddTextFile(path, u"x");
    }
    CCmdInfo info(env);
    EXPECT_EQ(info.DeleteCmdFile(c.path), c.result);
    EXPECT_EQ(info.m_strTempPath, kTemp);
    EXPECT_EQ(env.filesDeleted, c.deleted);
  }
}

}  // namespace
}  // namespace tq
