// Starts the built trayinspect program on small setup-data files and checks its output.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one run left behind; exitCode stays -1 unless the shell that ran the program ended
// normally.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Gives each test a directory of its own for its input files and the captured output, so no test
// sees files left by another. Inspect() runs the program through the shell and reads both streams
// back from there.
class SetupDataCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the directory name, so two tests of this fixture do not share a
    // directory even under the same seed.
    directory_ =
        std::filesystem::temp_directory_path() /
        ("tq_inspect_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = directory_ / name;
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the program is started on it. Binary mode keeps each "\r\n" as written.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  static std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Arguments are passed in single quotes; none of the tests' arguments holds one.
  Outcome Inspect(const std::vector<std::string>& args) {
    std::string command = std::string("'") + TRAYINSPECT_PATH + "' setupdata";
    for (const std::string& arg : args) {
      command += " '" + arg + "'";
    }
    const std::filesystem::path out = directory_ / "stdout";
    const std::filesystem::path err = directory_ / "stderr";
    // The two file names are the same for each call, so a second Inspect() in one test overwrites
    // them; earlier outcomes hold copies of the text and stay valid.
    command += " >'" + out.string() + "' 2>'" + err.string() + "'";
    Outcome outcome;
    const int status = std::system(command.c_str());
    // The status is that of the shell, which passes on the exit code of the program it ran.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = Slurp(out);
    outcome.err = Slurp(err);
    return outcome;
  }

  std::filesystem::path directory_;
};

// One driver key with three kinds of data: a bare macro, a macro joined to a text under a system
// condition, and a number.
const char kFile[] =
    "[Install]\r\n"
    "REGPATH=Drv,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver\"\r\n"
    "REGENTER=Drv,\"InstallPath\",DRIVERDIR\r\n"
    "REGENTER=Drv,\"Util\",SYSTEMDIR+\"\\tqu.dll\",WIN2KLATER\r\n"
    "REGENTER=Drv,\"Count\",0x10\r\n";

// The first query is written in other letter case than the file and must still find "Util"; the
// key is asked without its HKEY_LOCAL_MACHINE root, as the paths list shows it.
TEST_F(SetupDataCommandTest, PrintsBothListsAndOneAnswerPerQuery) {
  const std::string file = Write("a.inf", kFile);
  const Outcome run =
      Inspect({file, "--driver-dir", "C:\\drv", "--system-dir", "D:\\sys", "--query",
               "SOFTWARE\\TOLVA\\KVX3\\DRIVER\\TOLVA KX SAMPLE DRIVER", "util", "--query",
               "Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver", "Count"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // 0x10 is printed as the number 16 with an empty text, and the query for "Count" answers ""
  // because FindValue gives no text for a number.
  EXPECT_EQ(
      run.out,
      "{\"paths\":[{\"name\":\"Drv\",\"key\":\"Software\\\\TOLVA\\\\KVX3\\\\Driver\\\\TOLVA KX "
      "Sample Driver\"}],"
      "\"entries\":["
      "{\"path\":\"Drv\",\"name\":\"InstallPath\",\"type\":1,\"text\":\"C:\\\\drv\","
      "\"number\":0},"
      "{\"path\":\"Drv\",\"name\":\"Util\",\"type\":1,\"text\":\"D:\\\\sys\\\\tqu.dll\","
      "\"number\":0},"
      "{\"path\":\"Drv\",\"name\":\"Count\",\"type\":4,\"text\":\"\",\"number\":16}],"
      "\"answers\":[\"D:\\\\sys\\\\tqu.dll\",\"\"]}\n");
}

// WIN2KLATER does not hold on 2.5.0 itself, in spite of its name, so "Util" is missing there; on
// the default 2.6.1 it holds.
TEST_F(SetupDataCommandTest, OsVersionDecidesTheConditions) {
  const std::string file = Write("a.inf", kFile);
  const Outcome nt50 = Inspect({file, "--driver-dir", "C:\\drv", "--os", "2.5.0"});
  EXPECT_EQ(nt50.exitCode, 0) << nt50.err;
  EXPECT_EQ(nt50.out.find("Util"), std::string::npos) << nt50.out;
  const Outcome byDefault = Inspect({file, "--driver-dir", "C:\\drv"});
  EXPECT_NE(byDefault.out.find("C:\\\\windows\\\\system32\\\\tqu.dll"), std::string::npos)
      << byDefault.out;
}

TEST_F(SetupDataCommandTest, AFailedLoadGivesEmptyLists) {
  // Paths without any entry that applies: the load fails as a whole.
  const std::string file = Write("a.inf", kFile);
  const Outcome run = Inspect({file, "--driver-dir", "", "--query", "Software\\x", "InstallPath"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "{\"paths\":[],\"entries\":[],\"answers\":[\"\"]}\n");
}

TEST_F(SetupDataCommandTest, ErrorsExitWithTwoAndOneLine) {
  const std::string file = Write("a.inf", kFile);
  // In turn: a missing file, a directory in place of a file, no --driver-dir, a version of two
  // parts, a query without its value name, and an unknown option.
  const std::vector<std::string> calls[] = {
      {(directory_ / "missing.inf").string(), "--driver-dir", "C:\\drv"},
      {directory_.string(), "--driver-dir", "C:\\drv"},
      {file},
      {file, "--driver-dir", "C:\\drv", "--os", "2.6"},
      {file, "--driver-dir", "C:\\drv", "--query", "only-key"},
      {file, "--driver-dir", "C:\\drv", "--unknown"},
  };
  for (const auto& args : calls) {
    const Outcome run = Inspect(args);
    EXPECT_EQ(run.exitCode, 2) << args.size();
    EXPECT_EQ(run.out, "");
    // Must come before the next check: on an empty text size() - 1 wraps to npos, which equals a
    // failed find(), and the check would pass.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

}  // namespace
