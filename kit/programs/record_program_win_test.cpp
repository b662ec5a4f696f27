// The companion program TQCOMP.EXE and the driver-update program TQDRVUPD.EXE, started directly
// and through the shell as the tray starts them: each records its command line and the bytes of
// the command file "/FU" names.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_handle_win.h"
#include "kit_record_win.h"
#include "kit_support_win.h"
#include "program_test_support_win.h"

namespace {

// Adds no quotes, since lpFile takes a plain path. In the direct starts the same text begins the
// command line and must come back unchanged in the record.
std::wstring ProgramPath(const wchar_t* name) {
  return tqtest::KitDir() + L"\\" + name;
}

class RecordProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tqtest::KitDir().empty()) << "TQ_KIT_DIR is not set";
    // The tests count the records, so none may be left from an earlier run.
    DeleteFileW(tqkit::RecordFilePath().c_str());
  }
};

// The programs and modules append to one record file at the same time; every record must arrive
// whole and none may be written over.
TEST_F(RecordProgram, RecordsWrittenAtOnceAreAllKept) {
  constexpr int kWriters = 4;
  constexpr int kRecords = 500;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // The writer number is captured by value, because w changes while the threads already run.
    writers.emplace_back([w] {
      for (int i = 0; i < kRecords; ++i) {
        // The result is not checked here; a record that was not written shows up as a missing pair
        // below.
        tqkit::AppendRecord({L"writer", std::to_wstring(w), std::to_wstring(i)});
      }
    });
  }
  // All writers must have ended before the file is read, and destroying a thread that was not
  // joined would terminate the test program.
  for (std::thread& writer : writers) {
    writer.join();
  }
  std::set<std::wstring> seen;
  for (const auto& record : tqkit::ReadRecords()) {
    // A torn or mixed record would show as a wrong number of fields.
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0], L"writer");
    seen.insert(record[1] + L"/" + record[2]);
  }
  // Each pair such as 2/17 is written once, so 4 writers with 500 records must leave 2000
  // different pairs.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kRecords));
}

TEST_F(RecordProgram, RecordsItsCommandLineAndCommandFile) {
  // A program entry's command file: the argument text, then printer, model, driver and port.
  const std::string bytes = tqkittest::CommandFileBytes(
      L"/GUIDE /PAGE=start\n/P \"KX Office\"\n/M \"KX-1000\"\n/D \"TOLVA KX Sample Driver\"\n"
      L"/O \"USB001\"");
  const std::wstring file = tqkittest::WriteTempFile(L"TQCprog.tmp", bytes);
  ASSERT_FALSE(file.empty());
  const std::wstring missing = L"C:\\no\\such\\TQC2.tmp";
  const struct {
    const wchar_t* program;
    std::wstring arguments;
    // It is 1 only when "/FU" names a file that cannot be read; having no "/FU" at all is a
    // success. The third case also shows that the switch is found in lower case.
    int exitCode;
    std::wstring commandFile;
    std::string fileBytes;
  } cases[] = {
      {L"TQCOMP.EXE", L" /FU \"" + file + L"\"", 0, file, bytes},
      {L"TQCOMP.EXE", L"", 0, L"", ""},
      {L"TQCOMP.EXE", L" /fu \"" + missing + L"\"", 1, missing, ""},
      {L"TQDRVUPD.EXE", L" /UPDATE /MODEL=KX", 0, L"", ""},
  };
  for (const auto& c : cases) {
    const std::wstring commandLine = ProgramPath(c.program) + c.arguments;
    SCOPED_TRACE(tqkit::ToUtf8(commandLine));
    DeleteFileW(tqkit::RecordFilePath().c_str());
    const tqkittest::Started started = tqkittest::Start(commandLine);
    ASSERT_TRUE(started.process);
    // Waits for the program to end, so its record is complete before it is read.
    EXPECT_EQ(tqkittest::ExitCodeOf(started), c.exitCode);

    const auto records = tqkit::ReadRecords();
    ASSERT_EQ(records.size(), 1u);
    // The program is expected by its bare name, without the folder. Without a readable file the
    // last field is the hex of no bytes.
    EXPECT_EQ(records[0],
              (std::vector<std::wstring>{c.program, std::to_wstring(started.pid), commandLine,
                                         c.commandFile, tqkit::HexBytes(c.fileBytes)}));
  }
}

TEST_F(RecordProgram, TheUpdateProgramStartedThroughTheShellGetsItsParameters) {
  const std::wstring program = ProgramPath(L"TQDRVUPD.EXE");
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  // Without this flag the shell returns no process handle to wait on. The handle then belongs to
  // the caller, so it goes into a UniqueKernelHandle.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"open";
  info.lpFile = program.c_str();
  info.lpParameters = L"/UPDATE /MODEL=KX";
  info.nShow = SW_SHOWNORMAL;
  ASSERT_TRUE(ShellExecuteExW(&info)) << "error " << GetLastError();
  const tq::UniqueKernelHandle process(info.hProcess);
  // ShellExecuteExW can succeed without giving a process handle, so this is checked separately.
  ASSERT_TRUE(process);
  ASSERT_EQ(WaitForSingleObject(process.Get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));

  const auto records = tqkit::ReadRecords();
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records[0].size(), 5u);
  EXPECT_EQ(records[0][0], L"TQDRVUPD.EXE");
  // The shell composes the program part of the command line itself, so only the end is compared.
  const std::wstring commandLine = records[0][2];
  const std::wstring parameters = L" /UPDATE /MODEL=KX";
  // On a shorter command line the subtraction below would wrap around and substr would throw.
  ASSERT_GE(commandLine.size(), parameters.size());
  EXPECT_EQ(commandLine.substr(commandLine.size() - parameters.size()), parameters)
      << tqkit::ToUtf8(commandLine);
  EXPECT_EQ(records[0][3], L"");
}

}  // namespace
