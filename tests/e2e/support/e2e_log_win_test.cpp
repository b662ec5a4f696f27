#include "e2e_log_win.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/log_line.h"

namespace tqe2e {
namespace {

// A log written in the program's own line format by two processes whose ids share digits, with
// both line ends the file may hold.
class LogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t directory[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, directory), 0u);
    path_ = std::wstring(directory) + L"tq_e2e_log_test.log";
    std::ofstream out(path_.c_str(), std::ios::binary);
    out << tq::LogLinePrefix(0x1A2B, 61234) << "first\r\n"
        << tq::LogLinePrefix(0xA2B, 61300) << "other process\n"
        << tq::LogLinePrefix(0x1A2B0, 61301) << "longer id\n"
        << tq::LogLinePrefix(0x1A2B, 3723456) << "second : 1\n"
        << "1A2B;no time and no payload\n"
        << tq::LogLinePrefix(0x1A2B, 3723999) << "first\n";
  }
  void TearDown() override { DeleteFileW(path_.c_str()); }

  std::wstring path_;
};

TEST_F(LogFixture, PayloadsAreThoseOfTheOneProcessInOrder) {
  const std::vector<std::string> lines = ReadLogLines(path_);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].back(), 't');
  EXPECT_EQ(
      LogPayloadsOf(lines, 0x1A2B),
      (std::vector<std::string>{"first", "second : 1", "1A2B;no time and no payload", "first"}));
  EXPECT_EQ(LogPayloadsOf(lines, 0xA2B), std::vector<std::string>{"other process"});
  // 0x2B is only the end of other ids and wrote nothing itself.
  EXPECT_TRUE(LogPayloadsOf(lines, 0x2B).empty());
}

// Wine hands a process id out again soon: the lines of the process that had the id before were
// written before the new one was created, so only lines after its start tick are its own.
TEST_F(LogFixture, PayloadsAfterTheStartTickLeaveOutAnEarlierProcessOfTheSameId) {
  const std::vector<std::string> lines = ReadLogLines(path_);
  struct Case {
    DWORD afterTick;
    std::vector<std::string> payloads;
  };
  const Case cases[] = {
      {0, {"first", "second : 1", "first"}},
      {61233, {"first", "second : 1", "first"}},
      {61234, {"second : 1", "first"}},
      {3723456, {"first"}},
      {3723999, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afterTick);
    EXPECT_EQ(LogPayloadsOf(lines, 0x1A2B, c.afterTick), c.payloads);
  }
  EXPECT_EQ(LogPayloadsOf(lines, 0xA2B, 61300), std::vector<std::string>{});
  EXPECT_EQ(LogPayloadsOf(lines, 0xA2B, 61299), std::vector<std::string>{"other process"});
}

// The tick counter wraps after 49.7 days: a line just after the wrap is later than a start just
// before it.
TEST(LogPayloads, StartTickBeforeTheCountersWrap) {
  const std::vector<std::string> lines = {
      tq::LogLinePrefix(0x1A2B, 0xFFFFFF00u) + "before the wrap",
      tq::LogLinePrefix(0x1A2B, 0x20u) + "after the wrap",
  };
  EXPECT_EQ(LogPayloadsOf(lines, 0x1A2B, 0xFFFFFFF0u), std::vector<std::string>{"after the wrap"});
  EXPECT_EQ(LogPayloadsOf(lines, 0x1A2B, 0xFFFFFE00u),
            (std::vector<std::string>{"before the wrap", "after the wrap"}));
}

TEST_F(LogFixture, TickIsTheFirstMatchFromTheGivenLine) {
  const std::vector<std::string> lines = ReadLogLines(path_);
  // 99 is no index of this file, so the 0 expected below must come from the call.
  std::size_t at = 99;
  EXPECT_EQ(LogTickOf(lines, 0x1A2B, "first", 0, at), 61234);
  EXPECT_EQ(at, 0u);
  EXPECT_EQ(LogTickOf(lines, 0x1A2B, "first", 1, at), 3723999);
  EXPECT_EQ(at, 5u);
  EXPECT_EQ(LogTickOf(lines, 0x1A2B, "second : 1", 0, at), 3723456);
  // Part of a payload is no match.
  EXPECT_EQ(LogTickOf(lines, 0x1A2B, "second", 0, at), -1);
  EXPECT_EQ(LogTickOf(lines, 0xA2B, "first", 0, at), -1);
}

TEST_F(LogFixture, LinesTakenApart) {
  const std::vector<std::string> lines = ReadLogLines(path_);
  struct Case {
    std::size_t line;
    bool parsed;
    DWORD processId;
    DWORD tick;
    const char* payload;
  };
  const Case cases[] = {
      {0, true, 0x1A2B, 61234, "first"},
      {1, true, 0xA2B, 61300, "other process"},
      {2, true, 0x1A2B0, 61301, "longer id"},
      {3, true, 0x1A2B, 3723456, "second : 1"},
      {4, false, 0, 0, ""},
  };
  ASSERT_EQ(lines.size(), 6u);
  for (const Case& c : cases) {
    SCOPED_TRACE(lines[c.line]);
    LogLine parsed;
    ASSERT_EQ(ParseLogLine(lines[c.line], parsed), c.parsed);
    if (c.parsed) {
      EXPECT_EQ(parsed.processId, c.processId);
      EXPECT_EQ(parsed.tick, c.tick);
      EXPECT_EQ(parsed.payload, c.payload);
    }
  }
}

TEST(ReadLogLines, MissingFileHasNoLines) {
  EXPECT_TRUE(ReadLogLines(L"Z:\\no\\such\\tq_log.log").empty());
}

}  // namespace
}  // namespace tqe2e
