/*
 * Tests the command-line report on two levels: CmdlineReport called directly over an in-memory
 * environment, and the built program run as a child process. The direct tests look for pieces of
 * the JSON text, so they depend on its exact spelling and field order within a piece. The process
 * tests go through RunTrayinspect, which returns the exit code with standard output and error
 * merged. They need a POSIX shell, and the build must define TRAYINSPECT_PATH and
 * TQ_PROJECT_VERSION.
 */
#include "cmdline_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "memory_cmd_environment.h"
#include "base/cmd_file_text.h"

namespace trayinspect {
namespace {

// Shows that the switch list and the parsed fields are separate views. "/P12" appears as P with
// result 12, and "/HWND 1234" is listed with 1234 although m_nOptHWND is 0 after the parse.
TEST(CmdlineReport, SwitchesAsGivenAndFieldsAfterTheParse) {
  tqtest::MemoryCmdEnvironment env;
  const std::string report =
      CmdlineReport(u"/P12 \"Office Laser\" /R /EF \"hklm\" /HWND 1234", env);
  EXPECT_NE(report.find("\"switches\":[{\"name\":\"P\",\"value\":\"Office Laser\",\"result\":12},"
                        "{\"name\":\"R\",\"value\":\"\",\"result\":0},"
                        "{\"name\":\"EF\",\"value\":\"hklm\",\"result\":4},"
                        "{\"name\":\"HWND\",\"value\":\"\",\"result\":1234}]"),
            std::string::npos)
      << report;
  for (const char* field : {"\"parse_result\":1", "\"m_szPrinterName\":\"Office Laser\"",
                            "\"m_fRemove\":1", "\"m_nOptHWND\":0", "\"m_IconFrom\":2",
                            "\"m_szOptRP\":\"\"", "\"m_fOptTD\":0", "\"would_delete\":[]"}) {
    EXPECT_NE(report.find(field), std::string::npos) << field << " in " << report;
  }
  EXPECT_EQ(report.front(), '{');
  EXPECT_EQ(report.back(), '}');
}

// The parse follows /FU into the file and asks for its deletion; the name must appear in
// would_delete while the file stays in the environment.
TEST(CmdlineReport, CommandFilesAreFollowedButNeverDeleted) {
  tqtest::MemoryCmdEnvironment env;
  env.AddTextFile(u"f.tmp", u"/P \"From File\"\n/O \"a\\\"b\"");
  const std::string report = CmdlineReport(u"/FU \"f.tmp\"", env);
  EXPECT_NE(report.find("\"m_szPrinterName\":\"From File\""), std::string::npos) << report;
  // The expected text is escaped twice, once for JSON and once for C++. The file's a\"b becomes
  // a\\\"b in the report, and its line break becomes the two characters \n.
  EXPECT_NE(report.find("\"m_strCmdLine\":\"/P \\\"From File\\\"\\n/O \\\"a\\\\\\\"b\\\"\""),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\"would_delete\":[\"f.tmp\"]"), std::string::npos) << report;
  EXPECT_TRUE(env.HasFile(u"f.tmp"));

  // A command file that does not exist makes the parse itself fail, yet a report is still
  // produced.
  const std::string missing = CmdlineReport(u"/FU \"gone.tmp\"", env);
  EXPECT_NE(missing.find("\"parse_result\":0"), std::string::npos) << missing;
}

// The command as a process: its exit code, and a command file given by path.
struct ProcessRun {
  // The program's own exit code, or -1 if it could not be started through the pipe or did not end
  // normally.
  int exitCode;
  std::string out;
};

// The arguments go into a shell command as they are, so callers must quote them for the shell.
ProcessRun RunTrayinspect(const std::string& arguments) {
  ProcessRun run{-1, {}};
  FILE* pipe = popen((std::string(TRAYINSPECT_PATH) + " " + arguments + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    return run;
  }
  char buffer[512];
  // Reads at most 511 characters at a time; a longer line arrives in pieces that are joined again.
  // Reading to the end before pclose keeps the child from being stopped by a full or closed pipe.
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    run.out += buffer;
  }
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code, so the code has to be extracted, and only
  // after a normal exit.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CmdlineCommand, FileOrText) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tq_cmdline_command_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "cmd.bin";
  {
    // With a byte-order mark and data after the first NUL, which is not read.
    std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
    for (std::uint8_t b : tq::EncodeCmdFileText(u"/P \"Laser\"")) {
      bytes.push_back(b);
    }
    // The length 3 is given because a string built from the pointer alone would end at the leading
    // NUL. If the reader went past that NUL it would find /R, and m_fRemove would not be 0 below.
    for (std::uint8_t b : tq::EncodeCmdFileText(std::u16string(u"\0/R", 3))) {
      bytes.push_back(b);
    }
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const ProcessRun fromFile = RunTrayinspect("cmdline --file " + file.string());
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.out;
  EXPECT_NE(fromFile.out.find("\"m_szPrinterName\":\"Laser\""), std::string::npos);
  EXPECT_NE(fromFile.out.find("\"m_fRemove\":0"), std::string::npos);
  // The file given by path must still be there after the run.
  EXPECT_TRUE(std::filesystem::exists(file));

  // The single quotes are for the shell and make the whole text one argument; "cmdline a b" below
  // passes two and has to fail.
  const ProcessRun text = RunTrayinspect("cmdline '/P \"x\" /I'");
  EXPECT_EQ(text.exitCode, 0) << text.out;
  EXPECT_NE(text.out.find("\"m_fIconInstall\":1"), std::string::npos) << text.out;

  // An unreadable file, no argument and one argument too many must fail alike: exit code 2 and
  // exactly one line, which begins with the program's name.
  for (const char* arguments : {"cmdline --file /no/such/file", "cmdline", "cmdline a b"}) {
    SCOPED_TRACE(arguments);
    const ProcessRun failed = RunTrayinspect(arguments);
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(failed.out.rfind("trayinspect: ", 0), 0u) << failed.out;
    EXPECT_EQ(std::count(failed.out.begin(), failed.out.end(), '\n'), 1) << failed.out;
  }
  std::filesystem::remove_all(dir);
}

// --version prints the project's version and nothing else.
TEST(VersionOption, PrintsTheProjectVersion) {
  const ProcessRun run = RunTrayinspect("--version");
  EXPECT_EQ(run.exitCode, 0);
  // Standard error is merged into the output, so this equality also rules out any message there.
  EXPECT_EQ(run.out, std::string("trayinspect ") + TQ_PROJECT_VERSION + "\n");
}

}  // namespace
}  // namespace trayinspect
