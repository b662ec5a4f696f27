// The menu's commands for a kit printer, judged by what the kit's programs and utility module
// record: the launcher's command files, each kind of driver entry, and the failure message boxes.
#include <windows.h>

#include "frame/main_frame_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/temp_folder_win.h"
#include "frame_fixture_win.h"
#include "kit_records_win.h"
#include "planted_files_win.h"

namespace {

using tqtest::LogCapture;
using tqtest::MakeFrame;
using tqtest::Record;

constexpr char16_t kPrinter[] = u"TQ Frame Command Printer";
constexpr wchar_t kDriver[] = L"TOLVA KX Sample Driver";

// The command files "TQC*.tmp" in the temporary folder.
std::vector<std::wstring> CmdFiles() {
  std::vector<std::wstring> names;
  const std::wstring folder = tq::AsWide(tq::TempFolder());
  WIN32_FIND_DATAW found;
  const tq::UniqueFind find(FindFirstFileW((folder + L"TQC*.tmp").c_str(), &found));
  for (bool more = static_cast<bool>(find); more; more = FindNextFileW(find.Get(), &found)) {
    names.push_back(found.cFileName);
  }
  return names;
}

// How many of the log's lines begin with PREFIX.
int CountStarting(const LogCapture& log, const std::string& prefix) {
  int count = 0;
  for (const std::string& line : log.lines) {
    count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  }
  return count;
}

class FrameCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tqtest::InstallKitPrinters({tqtest::W(kPrinter)});
    SetEnvironmentVariableW(L"TQKIT_LAUNCHER_CLOSE_MS", L"100");
  }
  static void TearDownTestSuite() { tqtest::RemoveKitPrinters({tqtest::W(kPrinter)}); }
  void SetUp() override { tqtest::ClearRecords(); }
  void TearDown() override { tqtest::TakeQuit(); }

  static std::wstring DriverDir() { return tqtest::InstalledDriverDirectory(kDriver); }

  // Waits on the printer's utility semaphore until no call runs, and gives it back.
  static void WaitUntilNoUtilityCall() {
    const tq::UniqueKernelHandle semaphore(
        OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, tqtest::W(kPrinter).c_str()));
    ASSERT_TRUE(semaphore);
    ASSERT_EQ(WaitForSingleObject(semaphore.Get(), 15000), WAIT_OBJECT_0);
    ReleaseSemaphore(semaphore.Get(), 1, nullptr);
  }
};

// 900 and 901 give the launcher a command file naming the printer, the spooler's port (not the one
// the frame was started with) and the model, byte for byte.
TEST_F(FrameCommandsTest, StatusAndPreferencesGiveTheLauncherItsCommandFile) {
  struct Case {
    WPARAM command;
    std::wstring text;
  };
  const Case cases[] = {
      {900, L"/P24 \"TQ Frame Command Printer\"\n/O5 \"LPT1:\"\n/M7 \"KX-1000\"\n"},
      {901, L"/P24 \"TQ Frame Command Printer\"\n/O5 \"LPT1:\"\n/M7 \"KX-1000\"\n/E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    tqtest::ClearRecords();
    auto frame = MakeFrame(kPrinter, u"STALE:");
    SendMessageW(frame->Window(), WM_COMMAND, c.command, 0);
    const std::vector<Record> records = tqtest::WaitForRecords(L"TQLAUNCH.EXE");
    ASSERT_EQ(records.size(), 1u);
    const Record& launch = records[0];
    ASSERT_GE(launch.size(), 5u);
    const std::string bytes = tqtest::RecordedFileBytes(launch);
    EXPECT_EQ(bytes, tqtest::Utf16FileBytes(c.text));
    EXPECT_EQ(bytes.size(), (c.text.size() + 1) * 2);
    EXPECT_EQ(launch[2], L"\"" + DriverDir() + L"\\TQLAUNCH.EXE\" /FU \"" + launch[3] + L"\"");
    EXPECT_EQ(launch[3].find(tq::AsWide(tq::TempFolder()) + std::wstring(L"TQC")), 0u);
    EXPECT_EQ(frame->PortName(), u"LPT1:");
  }
}

// Each kind of driver entry, read afresh from the setup data at the click: a program with a
// command file, a program alone, the driver update through the shell, the utility functions that
// are called, and one that is only looked up.
TEST_F(FrameCommandsTest, EachEntryKindDoesItsJob) {
  const std::wstring dir = DriverDir();
  ASSERT_FALSE(dir.empty());
  auto frame = MakeFrame(kPrinter, u"LPT1:");

  // 920: TQCOMP.EXE with a command file of the argument text and the printer's identity.
  SendMessageW(frame->Window(), WM_COMMAND, 920, 0);
  std::vector<Record> comp = tqtest::WaitForRecords(L"TQCOMP.EXE");
  ASSERT_EQ(comp.size(), 1u);
  ASSERT_GE(comp[0].size(), 5u);
  EXPECT_EQ(comp[0][2], L"\"" + dir + L"\\TQCOMP.EXE\" /FU \"" + comp[0][3] + L"\"");
  EXPECT_EQ(tqtest::RecordedFileBytes(comp[0]),
            tqtest::Utf16FileBytes(L"/GUIDE /PAGE=start\n/P \"TQ Frame Command Printer\"\n"
                                   L"/M \"KX-1000\"\n/D \"TOLVA KX Sample Driver\"\n"
                                   L"/O \"LPT1:\""));

  // 921: a program path without blanks starts by itself, quoted, with no command file.
  tqtest::ClearRecords();
  SendMessageW(frame->Window(), WM_COMMAND, 921, 0);
  comp = tqtest::WaitForRecords(L"TQCOMP.EXE");
  ASSERT_EQ(comp.size(), 1u);
  ASSERT_GE(comp[0].size(), 4u);
  EXPECT_EQ(comp[0][2], L"\"" + dir + L"\\TQCOMP.EXE\"");
  EXPECT_TRUE(comp[0][3].empty());

  // 923: the update program from the template, its folder in place of "%s", through the shell.
  SendMessageW(frame->Window(), WM_COMMAND, 923, 0);
  const std::vector<Record> update = tqtest::WaitForRecords(L"TQDRVUPD.EXE");
  ASSERT_EQ(update.size(), 1u);
  ASSERT_GE(update[0].size(), 3u);
  EXPECT_NE(update[0][2].find(L"/UPDATE /MODEL=KX"), std::wstring::npos) << update[0][2];
  EXPECT_NE(update[0][2].find(L"TQDRVUPD.EXE"), std::wstring::npos) << update[0][2];

  // 924, 925, 926 and 927: the utility functions, one call at a time, each with the printer's
  // name; 930 (number 6) loads the module and calls nothing.
  struct Utility {
    WPARAM command;
    const wchar_t* function;
  };
  const Utility utilities[] = {{924, L"UtPrintNozzleTestPatternW"},
                               {925, L"UtCleanHeadW"},
                               {926, L"UtAlignGapW"},
                               {927, L"UtAutoCleanHeadW"}};
  for (const Utility& u : utilities) {
    SendMessageW(frame->Window(), WM_COMMAND, u.command, 0);
    const std::vector<Record> calls = tqtest::WaitForRecords(u.function);
    ASSERT_EQ(calls.size(), 1u) << u.command;
    ASSERT_GE(calls[0].size(), 4u);
    EXPECT_EQ(calls[0][1], std::to_wstring(GetCurrentProcessId()));
    EXPECT_EQ(calls[0][3], L"TQ Frame Command Printer");
    // The next click is refused while this call runs.
    WaitUntilNoUtilityCall();
  }
  LogCapture log;
  SendMessageW(frame->Window(), WM_COMMAND, 930, 0);
  WaitUntilNoUtilityCall();
  EXPECT_TRUE(log.Has("CMainFrame::OnUniAux : UtyCall Param : " +
                      tqkit::ToUtf8(dir + L"\\TQUTIL.DLL /U6")));
  EXPECT_TRUE(tqtest::RecordsOf(L"UtSetupW").empty());
  EXPECT_EQ(tqtest::RecordsOf(L"TQCOMP.EXE").size(), 1u) << "nothing else started";
}

// A program entry that cannot start leaves no command file with the printer's identity behind, and
// a name its command file cannot carry starts nothing.
TEST_F(FrameCommandsTest, AProgramEntryThatDoesNotStartLeavesNoCommandFile) {
  const std::wstring program = DriverDir() + L"\\TQCOMP.EXE";
  const std::wstring aside = program + L".aside";
  ASSERT_TRUE(MoveFileExW(program.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING));
  struct PutBack {
    const std::wstring& from;
    const std::wstring& to;
    ~PutBack() { MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING); }
  } putBack{aside, program};

  const std::vector<std::wstring> before = CmdFiles();
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  LogCapture log;
  SendMessageW(frame->Window(), WM_COMMAND, 920, 0);
  const std::string tried = "CMainFrame::StartExe : lpszCmdLine : \"" + tqkit::ToUtf8(program) +
                            "\" /FU \"" + tqkit::ToUtf8(tq::AsWide(tq::TempFolder())) + "TQC";
  EXPECT_EQ(CountStarting(log, tried), 1) << "the start with a command file was tried";
  EXPECT_EQ(CmdFiles(), before);
}

// The program's command file gives its names in quotes without lengths: a line break or a quote
// in a name would make the program read other switches than were written.
TEST_F(FrameCommandsTest, ANameWithALineBreakOrAQuoteStartsNoProgram) {
  const std::u16string quoted = u"TQ Frame \"Quoted\" /O \"FILE:\" Printer";
  // The name as the installer's command line quotes it.
  const std::wstring quotedArgument = L"\"TQ Frame \\\"Quoted\\\" /O \\\"FILE:\\\" Printer\"";
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer " + quotedArgument + L" LPT1: KX-1000"));
  const struct {
    const char* what;
    std::u16string printer;
    std::u16string model;
  } cases[] = {
      // The model's second line would read as the printer's name.
      {"a line break in the model", kPrinter, u"KX-1000\n/P \"Other Printer\""},
      // The printer's value would end at its first quote, and what follows read as a switch.
      {"a quote in the printer's name", quoted, u"KX-1000"},
      {"a quote in the model", kPrinter, u"KX\"1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::wstring> before = CmdFiles();
    auto frame = MakeFrame(c.printer, u"LPT1:", c.model);
    LogCapture log;
    SendMessageW(frame->Window(), WM_COMMAND, 920, 0);
    EXPECT_EQ(CountStarting(log, "CMainFrame::StartExe"), 0);
    EXPECT_EQ(CmdFiles(), before);
    EXPECT_TRUE(tqtest::RecordsOf(L"TQCOMP.EXE").empty());
  }
  tqtest::RunKitInstall(L"remove " + quotedArgument);
}

// The launcher and the programs get a port for every printer: for a pooled printer (here with a
// list of ports longer than 259 characters) the one the instance has while the pool holds it, else
// the pool's first; for a printer that reports no port, the one the instance has.
TEST_F(FrameCommandsTest, PooledAndPortlessPrintersGiveTheProgramsAPort) {
  const std::wstring pooled = L"TQ Frame Pooled Printer";
  const std::wstring portless = L"TQ Frame Portless Printer";
  std::wstring ports = L"LPT1:,LPT2:";
  while (ports.size() < 300) {
    ports += L",FILE:";
  }
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + pooled + L"\" \"" + ports + L"\" KX-1000"));
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + portless + L"\" \"\" KX-1000"));
  struct Case {
    std::wstring printer;
    std::u16string port;
    std::wstring given;
  };
  const Case cases[] = {
      {pooled, u"LPT2:", L"LPT2:"},
      {pooled, u"USB001", L"LPT1:"},
      {portless, u"LPT3:", L"LPT3:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tqtest::U8(c.port));
    tqtest::ClearRecords();
    auto frame = MakeFrame(tqtest::U16(c.printer), c.port);
    SendMessageW(frame->Window(), WM_COMMAND, 900, 0);
    const std::vector<Record> launch = tqtest::WaitForRecords(L"TQLAUNCH.EXE");
    ASSERT_EQ(launch.size(), 1u);
    ASSERT_GE(launch[0].size(), 5u);
    const std::wstring status = L"/P" + std::to_wstring(c.printer.size()) + L" \"" + c.printer +
                                L"\"\n/O" + std::to_wstring(c.given.size()) + L" \"" + c.given +
                                L"\"\n/M7 \"KX-1000\"\n";
    EXPECT_EQ(tqtest::RecordedFileBytes(launch[0]), tqtest::Utf16FileBytes(status));

    SendMessageW(frame->Window(), WM_COMMAND, 920, 0);
    const std::vector<Record> comp = tqtest::WaitForRecords(L"TQCOMP.EXE");
    ASSERT_EQ(comp.size(), 1u);
    ASSERT_GE(comp[0].size(), 5u);
    // The program's command file ends with the port's line.
    const std::string program = tqtest::RecordedFileBytes(comp[0]);
    const std::string portLine = tqtest::Utf16FileBytes(L"\n/O \"" + c.given + L"\"");
    ASSERT_GE(program.size(), portLine.size());
    EXPECT_EQ(program.substr(program.size() - portLine.size()), portLine);
    EXPECT_EQ(tqtest::W(frame->PortName()), c.given);
  }
  tqtest::RunKitInstall(L"remove \"" + pooled + L"\"");
  tqtest::RunKitInstall(L"remove \"" + portless + L"\"");
}

// The launcher cannot be found for a printer the spooler does not know: each opener shows its own
// text, as the start-up fixed it (the start-up refuses such a printer after that); a launcher that
// does not start leaves no command file behind.
TEST_F(FrameCommandsTest, LauncherThatCannotBeStartedIsShown) {
  struct Case {
    WPARAM command;
    const wchar_t* text;
  };
  const Case cases[] = {
      {900, L"\nUnable to open Printer Status window for this printer."},
      {901, L"\nUnable to open Monitoring Preferences window for this printer."},
  };
  auto frame = MakeFrame(u"TQ Frame No Such Printer", u"LPT1:");
  ASSERT_EQ(frame->StartUp(), -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    tqtest::BoxCloser box;
    SendMessageW(frame->Window(), WM_COMMAND, c.command, 0);
    box.Join();
    EXPECT_EQ(box.caption, L"TOLVA Kavex 3");
    EXPECT_EQ(box.text, c.text);
  }
  EXPECT_TRUE(tqtest::RecordsOf(L"TQLAUNCH.EXE").empty());

  const std::vector<std::wstring> before = CmdFiles();
  EXPECT_EQ(frame->StartKVXExe(u"C:\\TQ Frame\\NOSUCH\\TQLAUNCH.EXE", false), 0);
  EXPECT_EQ(CmdFiles(), before);
  frame->DestroyWindow();
}

// Entries of a driver of the tests' own, whose setup data each case rewrites: a program is
// started only by the absolute path the entry's text gives before its first blank. Programs of
// the names a search would find, and the one before a blank in a folder's name, are planted and
// never start; the entry that names its program absolutely still does.
class FrameProgramTest : public ::testing::Test {
 protected:
  static constexpr wchar_t kTestDriver[] = L"TQ Frame Program Driver";
  static constexpr char16_t kTestPrinter[] = u"TQ Frame Program Printer";

  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::InstallTestDriver(kTestDriver, L"TQFP", "SADatI=TQFPSETUP.INF\r\n"));
    ASSERT_TRUE(tqtest::AddTestPrinter(tqtest::W(kTestPrinter), kTestDriver, L"LPT1:"));
  }
  static void TearDownTestSuite() {
    tqtest::DeleteTestPrinter(tqtest::W(kTestPrinter));
    tqtest::RemoveTestDriver(kTestDriver);
  }
  void SetUp() override { tqtest::ClearRecords(); }
  void TearDown() override { tqtest::TakeQuit(); }

  // The driver's setup data with entry 920 and the driver key's LINES.
  static void UseEntry(const std::wstring& param, const std::wstring& lines = L"") {
    const std::wstring key =
        std::wstring(L"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\") + kTestDriver;
    const std::wstring text = L"[Install]\r\nREGPATH=DRV,\"" + key + L"\"\r\nREGPATH=MENU,\"" +
                              key + L"\\Menu\"\r\n" + lines + L"REGENTER=MENU,\"920\",\"" + param +
                              L"\"\r\n";
    ASSERT_TRUE(tqtest::WriteFileBytes(
        tqtest::InstalledDriverDirectory(kTestDriver) + L"\\TQFPSETUP.INF", tqkit::ToUtf8(text)));
  }
};

TEST_F(FrameProgramTest, OnlyTheProgramTheEntryNamesStarts) {
  const std::wstring comp = tqtest::KitDir() + L"\\TQCOMP.EXE";
  const std::wstring update = tqtest::KitDir() + L"\\TQDRVUPD.EXE";
  tqtest::PlantedFiles planted;
  ASSERT_TRUE(planted.Plant(comp, L"TQCOMP.EXE"));
  ASSERT_TRUE(planted.Plant(update, L"TQDRVUPD.EXE"));
  // "...\tqprogram\tq blank\TQCOMP.EXE" read up to its blank is "...\tqprogram\tq".
  const std::wstring dir = tqtest::MakeScratchDirectory(L"tqprogram");
  ASSERT_TRUE(CopyFileW(comp.c_str(), (dir + L"\\tq.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(comp.c_str(), (dir + L"\\TQCOMP.EXE").c_str(), FALSE));
  auto frame = MakeFrame(kTestPrinter, u"LPT1:", u"KX-1000", tq::AsU16(kTestDriver));

  const struct {
    const char* what;
    std::wstring param;
    std::wstring lines;
  } refused[] = {
      {"a folder with a blank", dir + L"\\tq blank\\TQCOMP.EXE", L""},
      {"a program named without a path", L"TQCOMP.EXE /GUIDE", L""},
      {"an update program without a folder", L"%sTQDRVUPD.EXE /UPDATE",
       L"REGENTER=DRV,\"DriverUpdateName\",\"TQDRVUPD.EXE\"\r\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    UseEntry(c.param, c.lines);
    SendMessageW(frame->Window(), WM_COMMAND, 920, 0);
  }
  // Whatever those clicks started has recorded itself by now.
  Sleep(5000);
  for (const wchar_t* program : {L"tq.exe", L"TQCOMP.EXE", L"TQDRVUPD.EXE"}) {
    EXPECT_TRUE(tqtest::RecordsOf(program).empty()) << program;
  }

  tqtest::ClearRecords();
  UseEntry(dir + L"\\TQCOMP.EXE /GUIDE");
  SendMessageW(frame->Window(), WM_COMMAND, 920, 0);
  const std::vector<Record> started = tqtest::WaitForRecords(L"TQCOMP.EXE");
  ASSERT_EQ(started.size(), 1u);
  ASSERT_GE(started[0].size(), 4u);
  EXPECT_EQ(started[0][2], L"\"" + dir + L"\\TQCOMP.EXE\" /FU \"" + started[0][3] + L"\"");
}

}  // namespace
