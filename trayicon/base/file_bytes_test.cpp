/*
 * Checks ReadFileBytes against real files: the fixture gives each test a directory of its own
 * below the system's temporary directory and removes it afterwards. One test writes files and
 * reads them back, the other goes through paths that must be refused. Both pass in a string that
 * already holds text, so old content left behind is noticed.
 */
#include "base/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/text_util.h"

namespace {

class FileBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        std::filesystem::temp_directory_path() /
        ("tq_file_bytes_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::filesystem::path directory_;
};

// The explicit length 12 is needed because the constructor would otherwise stop at the NUL. The
// literal is split after \x1A because the "e" of "end" would be read as one more hexadecimal
// digit.
TEST_F(FileBytesTest, ReadsEveryByteUnchanged) {
  // Raw bytes: CR LF stays, NUL and bytes above 0x7F pass through, and the name is not ASCII.
  const std::string content(
      "a\r\nb\0c\xFF\x80\x1A"
      "end",
      12);
  const std::filesystem::path path = directory_ / std::filesystem::path(u"Setup \u00C4\u6F22.inf");
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before it is read.
  std::ofstream(path, std::ios::binary) << content;

  std::string bytes = "old";
  ASSERT_TRUE(tq::ReadFileBytes(path.u16string(), bytes));
  EXPECT_EQ(bytes, content);

  const std::filesystem::path empty = directory_ / "empty.inf";
  std::ofstream(empty, std::ios::binary).flush();
  // `bytes` still holds the twelve bytes of the first read, so an empty result shows that the call
  // replaced them.
  ASSERT_TRUE(tq::ReadFileBytes(empty.u16string(), bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(FileBytesTest, FailsWithNothingReadForWhatIsNotAReadableFile) {
  const std::filesystem::path existing = directory_ / "a.inf";
  std::ofstream(existing, std::ios::binary) << "x";
  // The second path names an existing file up to its NUL, so a reader that stopped there would
  // wrongly succeed.
  const std::u16string failures[] = {
      u"",
      existing.u16string() + u'\0' + u"more",
      (directory_ / "missing.inf").u16string(),
      directory_.u16string(),
  };
  for (const std::u16string& path : failures) {
    std::string bytes = "old";
    EXPECT_FALSE(tq::ReadFileBytes(path, bytes)) << tq::ToUtf8(path);
    EXPECT_TRUE(bytes.empty()) << tq::ToUtf8(path);
  }
}

}  // namespace
