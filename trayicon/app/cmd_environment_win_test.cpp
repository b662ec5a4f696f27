/*
 * Runs CCmdInfo against the real file system, spooler and setup data. The file tests write a
 * command file, name it with FU or pass it to DeleteCmdFile, and check both the parsed fields and
 * whether the file still exists. The last test installs a driver and a printer of its own, so that
 * the lookups have a known answer.
 */
#include <windows.h>

#include "app/cmd_environment_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmd_info.h"
#include "base/cmd_file_text.h"
#include "base/cmd_file_win.h"
#include "base/temp_folder_win.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "test_driver_win.h"

namespace {

// The running system's environment, wired as the program wires it.
tq::CmdEnvironment& Environment() {
  // Static, because CCmdInfo keeps only a reference to the environment.
  static tq::WinCmdEnvironment environment(tqtest::RealProfileSources());
  return environment;
}

std::u16string TempDir() {
  return tq::TempFolder();
}

bool Exists(const std::u16string& path) {
  return GetFileAttributesW(tq::AsWide(path)) != INVALID_FILE_ATTRIBUTES;
}

// Writes a command file the way the other programs do, optionally with a byte-order mark.
std::u16string WriteCmdFile(std::u16string_view text, bool byteOrderMark) {
  std::vector<std::uint8_t> bytes;
  if (byteOrderMark) {
    // These two bytes are the UTF-16 LE mark; the text after them is encoded the same way with or
    // without it.
    bytes = {0xFF, 0xFE};
  }
  const std::vector<std::uint8_t> encoded = tq::EncodeCmdFileText(text);
  bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  CCmdFile file;
  std::uint32_t written = 0;
  if (!file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written)) {
    // An empty path tells the caller that the write failed; the tests assert on it before going
    // on.
    return {};
  }
  return file.m_pszPath.get();
}

TEST(CmdFileParse, CommandFiles) {
  struct Case {
    const char* what;
    bool byteOrderMark;
    bool bareName;  // FU names the file without its directory
    std::u16string commandLine;
    std::u16string fileText;
    bool deleted;
  };
  // The last column follows EF: a file is kept when HKCU or HKLM was given, whether in the file or
  // on the command line before it, since both fill the same fields.
  const Case cases[] = {
      {"UTF-16 LE without a mark", false, false, u"", u"/P \"Laser\"\n/M \"KX-1000\"\n", true},
      {"with a byte-order mark", true, false, u"", u"/P \"Laser\"\n/M \"KX-1000\"\n", true},
      {"Run key of the user named in the file", false, false, u"",
       u"/P \"Laser\"\n/M \"KX-1000\"\n/EF \"HKCU\"\n", false},
      {"machine Run key on the command line", false, false, u"/EF \"HKLM\" ",
       u"/P \"Laser\"\n/M \"KX-1000\"\n", false},
      {"bare name found in the temporary directory", false, true, u"",
       u"/P \"Laser\"\n/M \"KX-1000\"\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string path = WriteCmdFile(c.fileText, c.byteOrderMark);
    ASSERT_FALSE(path.empty());
    // Cutting off the directory's length leaves the bare name, because the file was written there
    // and TempDir ends with its separator.
    const std::u16string named = c.bareName ? path.substr(TempDir().size()) : path;

    CCmdInfo info(Environment());
    info.m_strCmdLine = c.commandLine + u"/FU \"" + named + u"\"";
    EXPECT_EQ(info.Parse(), 1);
    EXPECT_EQ(info.m_szPrinterName, u"Laser");
    EXPECT_EQ(info.m_szModelID, u"KX-1000");
    EXPECT_EQ(info.m_szFUFile, named);
    // The directory is asked for only after reading the name as given has failed, so a full path
    // leaves this field empty.
    EXPECT_EQ(info.m_strTempPath, c.bareName ? TempDir() : u"");
    EXPECT_EQ(Exists(path), !c.deleted);
    // Removes the files that the parse kept; for the others the call merely fails.
    DeleteFileW(tq::AsWide(path));
  }
}

TEST(CmdFileParse, UnreadableFileAndUnknownPrinter) {
  CCmdInfo info(Environment());
  info.m_strCmdLine = u"/P \"TQ No Such Printer\" /FU \"TQC-missing.tmp\"";
  // Parse gives up before the printer is looked up, which is why ResolveDriverAndPort is called
  // directly below.
  EXPECT_EQ(info.Parse(), 0);
  EXPECT_EQ(info.m_strTempPath, TempDir());

  // The spooler does not know the printer: nothing is completed.
  EXPECT_EQ(info.ResolveDriverAndPort(), 0);
  EXPECT_EQ(info.m_szDriverName, u"");
  EXPECT_EQ(info.m_szPortName, u"");
}

TEST(CmdFileParse, DeleteCmdFileUnderTheTemporaryDirectory) {
  const std::u16string path = WriteCmdFile(u"/P \"x\"", false);
  ASSERT_FALSE(path.empty());
  CCmdInfo info(Environment());
  EXPECT_EQ(info.DeleteCmdFile(u"TQC-missing.tmp"), 0);
  // The bare name does not open as given and is then found under the temporary directory.
  EXPECT_NE(info.DeleteCmdFile(path.substr(TempDir().size())), 0);
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(info.DeleteCmdFile(path), 0);
}

// A printer of a test driver whose setup data gives the model: the command line names the printer
// alone, and the spooler and the setup data complete the rest.
TEST(CmdFileParse, CommandLineWithOnlyThePrinterGetsDriverPortAndModel) {
  constexpr wchar_t kDriver[] = L"TQ Command Test Driver";
  constexpr wchar_t kPrinter[] = L"TQ Command Test Printer";
  // The driver's entry names TQCESETUP.INF, the file written below into the driver's directory,
  // whose REGENTER line holds the expected model.
  ASSERT_TRUE(tqtest::InstallTestDriver(kDriver, L"TQCE", "SADatI=TQCESETUP.INF\r\n"));
  ASSERT_TRUE(tqtest::AddTestPrinter(kPrinter, kDriver, L"LPT1:"));
  ASSERT_TRUE(
      tqtest::WriteFileBytes(tqtest::InstalledDriverDirectory(kDriver) + L"\\TQCESETUP.INF",
                             "[Install]\r\n"
                             "REGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\TQ "
                             "Command Test Driver\"\r\n"
                             "REGENTER=DRV,\"ModelID\",\"TM-100\"\r\n"));

  CCmdInfo info(Environment());
  info.m_strCmdLine = u"/P \"TQ Command Test Printer\"";
  // P alone leads to driver and port, and the driver name then leads to the model.
  EXPECT_EQ(info.Parse(), 1);
  EXPECT_EQ(tq::ToUtf8(info.m_szDriverName), "TQ Command Test Driver");
  EXPECT_EQ(tq::ToUtf8(info.m_szPortName), "LPT1:");
  EXPECT_EQ(tq::ToUtf8(info.m_szModelID), "TM-100");

  // The printer goes first, since Windows does not delete a driver that a printer still uses.
  tqtest::DeleteTestPrinter(kPrinter);
  tqtest::RemoveTestDriver(kDriver);
}

}  // namespace
