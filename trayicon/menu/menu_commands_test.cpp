#include "menu/menu_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text_util.h"
#include "test_text.h"

namespace tq {
namespace {

using tqtest::U8;

// In upper case, the form in which UpdateProgramOf delivers it and the tests search for it.
constexpr char16_t kUpdateName[] = u"TQDRVUPD.EXE";

TEST(EntryKind, UtilityCallThenDriverUpdateThenProgram) {
  // The utility answer is handed in rather than worked out, so the rows check the order of the
  // decisions alone.
  const struct {
    std::u16string parameter;
    bool utility;  // what the utility test said
    std::u16string updateName;
    EntryKind kind;
  } cases[] = {
      {u"", true, kUpdateName, EntryKind::kNone},
      {u"C:\\d\\TQUTIL.DLL /U2", true, kUpdateName, EntryKind::kUtilityCall},
      // Both tests hold: the utility call wins.
      {u"C:\\d\\TQUTIL.DLL /U2 TQDRVUPD.EXE", true, kUpdateName, EntryKind::kUtilityCall},
      {u"C:\\d\\TQUTIL.DLL /U2", false, kUpdateName, EntryKind::kProgram},
      {u"%sTQDRVUPD.EXE /UPDATE", false, kUpdateName, EntryKind::kDriverUpdate},
      // A click is case-sensitive on the parameter: lower case starts a program.
      {u"%stqdrvupd.exe /UPDATE", false, kUpdateName, EntryKind::kProgram},
      {u"%sTQDRVUPD.EXE /UPDATE", false, u"", EntryKind::kProgram},
      {u"C:\\d\\TQCOMP.EXE /GUIDE", false, kUpdateName, EntryKind::kProgram},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.parameter));
    EXPECT_EQ(EntryKindOf(c.parameter, c.utility, c.updateName), c.kind);
  }
}

// The menu build's and the drawing's tests, which read the parameter in upper case and refuse one
// that does not fit the 260-character buffer.
TEST(EntryKind, DriverUpdateAndInkOrderTestsOfTheMenu) {
  // The visible part is 31 characters and holds both program names and "MENU"; 229 blanks bring it
  // to 260. Cutting one blank off leaves every name in place, so the two rows that use this text
  // differ by the length alone.
  const std::u16string tooLong = u"%sTQDRVUPD.EXE /TQCOMP.EXE/MENU" + std::u16string(229, u' ');
  ASSERT_EQ(tooLong.size(), 260u);
  const struct {
    std::u16string parameter;
    std::u16string updateName;
    std::u16string companionName;
    bool driverUpdate;
    bool inkOrder;
  } cases[] = {
      {u"%stqdrvupd.exe /update", kUpdateName, u"TQCOMP.EXE", true, false},
      {u"%sTQDRVUPD.EXE", u"", u"TQCOMP.EXE", false, false},
      {u"", kUpdateName, u"TQCOMP.EXE", false, false},
      {u"C:\\d\\tqcomp.exe /inkmenu", kUpdateName, u"TQCOMP.EXE", false, true},
      {u"C:\\d\\TQCOMP.EXE /INK", kUpdateName, u"TQCOMP.EXE", false, false},
      {u"C:\\d\\TQOTHER.EXE /MENU", kUpdateName, u"TQCOMP.EXE", false, false},
      {u"C:\\d\\TQCOMP.EXE /MENU", kUpdateName, u"", false, false},
      {tooLong.substr(0, 259), kUpdateName, u"TQCOMP.EXE", true, true},
      {tooLong, kUpdateName, u"TQCOMP.EXE", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.parameter));
    // "%stqdrvupd.exe /update" passes here because the parameter is folded to upper case, while
    // EntryKindOf takes a lower-case name for a program.
    EXPECT_EQ(IsDriverUpdateParameter(c.parameter, c.updateName), c.driverUpdate);
    EXPECT_EQ(IsInkOrderParameter(c.parameter, c.companionName), c.inkOrder);
  }
}

TEST(CompanionName, TheFileNameAfterTheLastBackslashInUpperCase) {
  const struct {
    std::u16string depExe;
    int result;
    std::u16string name;
  } cases[] = {
      {u"C:\\drivers\\3\\tqComp.exe", 1, u"TQCOMP.EXE"},
      {u"C:\\a\\b\\", 1, u""},
      {u"TQCOMP.EXE", 1, u""},  // no backslash: no name, and so no ink-order entry
      {u"", 0, u""},
      {u"C:\\" + std::u16string(256, u'd'), 1, std::u16string(256, u'D')},
      {u"C:\\" + std::u16string(257, u'd'), 0, u""},  // 260 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.depExe));
    Text260 name;
    // Filled beforehand, so that the rows expecting an empty name prove that the function clears
    // it and does not merely leave it alone.
    name.Assign(u"left over");
    EXPECT_EQ(CompanionNameOf(c.depExe, name), c.result);
    EXPECT_EQ(U8(name.View()), U8(c.name));
  }
}

TEST(UpdateProgram, SplitsAsWsplitpath) {
  // Longer than the 255-character cut. Alone it comes back as 255 letters; as name and extension
  // together it makes 510 characters and fails. As a directory it keeps its leading backslash and
  // 254 letters, which loses the trailing backslash.
  const std::u16string longName(300, u'n');
  const struct {
    std::u16string value;
    int result;
    std::u16string name;
    std::u16string folder;
  } cases[] = {
      {u"C:\\drivers\\3\\tqdrvupd.exe", 1, u"TQDRVUPD.EXE", u"C:\\drivers\\3\\"},
      {u"tqdrvupd.exe", 1, u"TQDRVUPD.EXE", u""},
      {u"C:tqdrvupd.exe", 1, u"TQDRVUPD.EXE", u"C:"},
      {u"\\\\server\\share/upd", 1, u"UPD", u"\\\\server\\share/"},
      {u"C:\\dir.d\\update", 1, u"UPDATE", u"C:\\dir.d\\"},  // a dot before the last slash
      {u"C:\\d\\archive.tar.gz", 1, u"ARCHIVE.TAR.GZ", u"C:\\d\\"},
      {u"C:\\d\\", 1, u"", u"C:\\d\\"},
      {u"", 0, u"", u""},
      // Each part is cut to 255 characters; file name and extension together must fit 259.
      {u"C:\\d\\" + longName, 1, std::u16string(255, u'N'), u"C:\\d\\"},
      {u"C:\\d\\" + longName + u"." + longName, 0, u"", u""},
      {u"C:\\" + longName + u"\\u.exe", 1, u"U.EXE", u"C:" + (u"\\" + longName).substr(0, 255)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.value));
    Text260 name;
    Text260 folder;
    EXPECT_EQ(UpdateProgramOf(c.value, name, &folder), c.result);
    EXPECT_EQ(U8(name.View()), U8(c.name));
    EXPECT_EQ(U8(folder.View()), U8(c.folder));
    // The second call reuses the filled name and wants no folder: result and name must be the same
    // as before.
    EXPECT_EQ(UpdateProgramOf(c.value, name, nullptr), c.result);
    EXPECT_EQ(U8(name.View()), U8(c.name));
  }
}

// The rows also fix what stays untouched: a second "%s", other pairs such as "%d", and a single
// "%" at the end. "%%s%s" shows that an escaped sign does not use up the one folder replacement.
TEST(UpdateCommand, FirstPercentSBecomesTheFolderAndDoubledPercentSignsSingle) {
  const struct {
    std::u16string parameter;
    std::u16string command;
  } cases[] = {
      {u"%sTQDRVUPD.EXE /UPDATE", u"C:\\drv\\TQDRVUPD.EXE /UPDATE"},
      {u"%sTQDRVUPD.EXE /OUT=%s", u"C:\\drv\\TQDRVUPD.EXE /OUT=%s"},
      {u"TQDRVUPD.EXE /RATE=50%% /F", u"TQDRVUPD.EXE /RATE=50% /F"},
      {u"%%s%s", u"%sC:\\drv\\"},
      {u"%d %x %", u"%d %x %"},
      {u"TQDRVUPD.EXE", u"TQDRVUPD.EXE"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.parameter));
    EXPECT_EQ(U8(UpdateCommandOf(c.parameter, u"C:\\drv\\")), U8(c.command));
  }
}

// White space is trimmed only in front of a slash, blanks and tabs alike. The first slash counts
// wherever it stands, so "C:/drv/UPD.EXE" is split right after "C:".
TEST(UpdateCommand, SplitsAtTheFirstSlash) {
  const struct {
    std::u16string command;
    std::u16string program;
    std::u16string parameters;
  } cases[] = {
      {u"C:\\drv\\TQDRVUPD.EXE /UPDATE /MODEL=KX", u"C:\\drv\\TQDRVUPD.EXE", u"/UPDATE /MODEL=KX"},
      {u"C:\\My Drivers\\UPD.EXE \t /X", u"C:\\My Drivers\\UPD.EXE", u"/X"},
      {u"C:\\drv\\TQDRVUPD.EXE", u"C:\\drv\\TQDRVUPD.EXE", u""},
      {u"C:\\drv\\TQDRVUPD.EXE  ", u"C:\\drv\\TQDRVUPD.EXE  ", u""},  // no slash: unchanged
      {u"/UPDATE", u"", u"/UPDATE"},
      {u"C:/drv/UPD.EXE", u"C:", u"/drv/UPD.EXE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.command));
    const ShellCommand split = SplitUpdateCommand(c.command);
    EXPECT_EQ(U8(split.program), U8(c.program));
    EXPECT_EQ(U8(split.parameters), U8(c.parameters));
  }
}

TEST(ProgramEntry, SplitsAtTheFirstBlankAndWritesTheCommandFileText) {
  const struct {
    std::u16string parameter;
    std::u16string program;
    bool hasArguments;
    std::u16string arguments;
  } cases[] = {
      {u"C:\\d\\TQCOMP.EXE /GUIDE /PAGE=start", u"C:\\d\\TQCOMP.EXE", true, u"/GUIDE /PAGE=start"},
      {u"C:\\d\\TQCOMP.EXE", u"C:\\d\\TQCOMP.EXE", false, u""},
      {u"C:\\d\\TQCOMP.EXE  two", u"C:\\d\\TQCOMP.EXE", true, u" two"},
      {u"C:\\d\\TQCOMP.EXE ", u"C:\\d\\TQCOMP.EXE", true, u""},
      {u" /X", u"", true, u"/X"},  // names no program: the start fails
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.parameter));
    const ProgramEntry entry = SplitProgramParameter(c.parameter);
    EXPECT_EQ(U8(entry.program), U8(c.program));
    EXPECT_EQ(entry.hasArguments, c.hasArguments);
    EXPECT_EQ(U8(entry.arguments), U8(c.arguments));
  }

  EXPECT_EQ(U8(ProgramCmdFileText(u"/GUIDE /PAGE=start", u"KX \"Office\"", u"KX-1000",
                                  u"TOLVA KX Sample Driver", u"USB001")),
            "/GUIDE /PAGE=start\n/P \"KX \"Office\"\"\n/M \"KX-1000\"\n"
            "/D \"TOLVA KX Sample Driver\"\n/O \"USB001\"");
  EXPECT_EQ(U8(ProgramCmdFileText(u"", u"", u"", u"", u"")),
            "\n/P \"\"\n/M \"\"\n/D \"\"\n/O \"\"");
}

// A line break in any of the four names would make the file read as more lines than it has, a
// quote end the name's value early.
TEST(ProgramEntry, TheCommandFileCarriesNoNameWithALineBreakOrAQuote) {
  const std::u16string plain = u"KX Office 2 /P";
  const struct {
    const char* what;
    std::u16string printer, model, driver, port;
    bool carried;
  } cases[] = {
      {"plain names, blanks and slashes", plain, u"KX-1000", u"Drv", u"USB001", true},
      {"a quote in the printer name", u"KX \"Office\" 2", u"KX-1000", u"Drv", u"USB001", false},
      {"a quote in the port", plain, u"KX-1000", u"Drv", u"\"USB001", false},
      {"empty names", u"", u"", u"", u"", true},
      {"a line feed in the printer name", u"KX\n/O \"FILE:\"", u"KX-1000", u"Drv", u"USB001",
       false},
      {"a carriage return in the model", plain, u"KX\r1000", u"Drv", u"USB001", false},
      {"a line feed in the driver name", plain, u"KX-1000", u"Drv\n", u"USB001", false},
      {"a line feed in the port", plain, u"KX-1000", u"Drv", u"\nUSB001", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProgramCmdFileCarries(c.printer, c.model, c.driver, c.port), c.carried);
  }
}

}  // namespace
}  // namespace tq
