/*
 * Runs the environment against real files in a scratch folder that is made before each test and
 * removed after it. The tests write files of chosen sizes there, pass their paths as UTF-16 and
 * check both the returned values and what is left on disk. Output arguments start with stale
 * content, to show when a call replaces it and when it leaves it alone.
 */
#include "file_cmd_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "base/cmd_file_text.h"
#include "base/text_util.h"

namespace trayinspect {
namespace {

namespace fs = std::filesystem;

class FileCmdEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique per process: other checkouts may run the same tests at the same time.
    dir_ = fs::temp_directory_path() /
           ("tq_file_env_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process number may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Opening the stream truncates an existing file, so the cases of a test can reuse one name with
  // different sizes.
  std::u16string Write(const std::string& name, std::size_t size) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return tq::FromUtf8(path.string());
  }
  fs::path dir_;
  FileCmdEnvironment env_;
};

TEST_F(FileCmdEnvironmentTest, ReadsUpToTheSizeLimit) {
  struct Case {
    const char* what;
    std::size_t size;
    bool readable;
  };
  const Case cases[] = {
      {"empty file", 0, true},
      {"odd size", 7, true},
      {"at the limit", tq::kMaxCmdFileBytes, true},
      {"one byte over the limit", tq::kMaxCmdFileBytes + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string path = Write("f", c.size);
    // The three bytes tell the outcomes apart: a failed read must leave them, and a successful one
    // must replace them rather than append, so the empty file ends with size 0.
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    EXPECT_EQ(env_.ReadCmdFile(path, bytes), c.readable);
    EXPECT_EQ(bytes.size(), c.readable ? c.size : 3u);
  }
}

TEST_F(FileCmdEnvironmentTest, DirectoriesAreNoCommandFiles) {
  const std::u16string dir = tq::FromUtf8(dir_.string());
  std::vector<std::uint8_t> bytes;
  EXPECT_FALSE(env_.ReadCmdFile(dir, bytes));
  EXPECT_FALSE(env_.CanOpenForReading(dir));
  EXPECT_FALSE(env_.RemoveFile(dir));
  EXPECT_TRUE(fs::exists(dir_));

  const std::u16string file = Write("f", 4);
  EXPECT_TRUE(env_.CanOpenForReading(file));
  // A NUL in the path would cut it short at the system call and name another file.
  EXPECT_FALSE(env_.RemoveFile(file + std::u16string(1, u'\0') + u"x"));
  // Success here also proves that the refused path with the NUL left the file in place.
  EXPECT_TRUE(env_.RemoveFile(file));
  EXPECT_FALSE(fs::exists(dir_ / "f"));
  // The file is gone by now, and deleting a missing file reports false.
  EXPECT_FALSE(env_.RemoveFile(file));
}

TEST_F(FileCmdEnvironmentTest, NoSpoolerInTheNativeBuild) {
  tq::Text260 driver;
  tq::Text260 port;
  driver.Assign(u"stale");
  EXPECT_EQ(env_.GetPrinterDriverAndPort(u"Laser", driver, port), 0);
  EXPECT_TRUE(driver.Empty());
  std::u16string model = u"stale";
  EXPECT_EQ(env_.GetModelID(u"Laser", u"Drv", model), tq::Answer::kAnswered);
  EXPECT_TRUE(model.empty());
  const std::u16string temp = env_.TempDirectory();
  ASSERT_FALSE(temp.empty());
  // The closing separator is part of the contract: callers can append a file name as it is.
  EXPECT_EQ(temp.back(), u'/');
}

}  // namespace
}  // namespace trayinspect
