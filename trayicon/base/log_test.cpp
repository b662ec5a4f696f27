/*
 * Tests the log writers with a sink that keeps the lines in memory. The fixture installs it before
 * each test and takes it out afterwards, so the tests see both what reached the sink and what the
 * writer answered.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq {
namespace {

class RecordingSink final : public LogSink {
 public:
  bool WriteLine(const std::string& payload) override {
    lines.push_back(payload);
    return accept;
  }
  std::vector<std::string> lines;
  // The answer WriteLine gives; a test sets it to false to play a sink that could not write.
  bool accept = true;
};

class LogWriters : public ::testing::Test {
 protected:
  void SetUp() override { LogSetSink(&sink_); }
  // The sink is a member of the fixture and ends with it, so the global pointer must not keep its
  // address.
  void TearDown() override { LogSetSink(nullptr); }
  RecordingSink sink_;
};

TEST_F(LogWriters, EachWriterHandsOneFinishedLineToTheSink) {
  EXPECT_EQ(LogWrite(u"CMainFrame::StartUp"), 1);
  EXPECT_EQ(LogWriteStr(u"CmdLine", u"/P \"Office\""), 1);
  EXPECT_EQ(LogWriteInt(u"result", -1), 1);
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{"CMainFrame::StartUp\n",
                                                   "CmdLine : /P \"Office\"\n", "result : -1\n"}));
}

TEST_F(LogWriters, MissingArgumentsWriteNothing) {
  EXPECT_EQ(LogWrite(nullptr), 0);
  EXPECT_EQ(LogWriteStr(nullptr, u"x"), 0);
  EXPECT_EQ(LogWriteStr(u"x", nullptr), 0);
  EXPECT_EQ(LogWriteInt(nullptr, 1), 0);
  EXPECT_TRUE(sink_.lines.empty());
}

TEST_F(LogWriters, ASinkThatFailsAnswersZero) {
  sink_.accept = false;
  EXPECT_EQ(LogWrite(u"line"), 0);
}

TEST_F(LogWriters, WithoutASinkTheLogIsOff) {
  LogSetSink(nullptr);
  EXPECT_FALSE(LogIsOn());
  EXPECT_EQ(LogWrite(u"line"), 0);
  EXPECT_EQ(LogWriteInt(u"n", 1), 0);
  // The recording sink still exists but is no longer installed, so a line in it would mean the
  // writers kept using it.
  EXPECT_TRUE(sink_.lines.empty());
}

}  // namespace
}  // namespace tq
