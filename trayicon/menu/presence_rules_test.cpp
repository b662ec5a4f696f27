#include "menu/presence_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using tq::MaskAnswer;
using tq::PrinterStanding;

// Answers from the case and records which checks the rule asked for, in order.
class ScriptedChecks final : public tq::WatchChecks {
 public:
  ScriptedChecks(MaskAnswer mask, bool present) : mask_(mask), present_(present) {}
  MaskAnswer CheckMask() override {
    asked += 'M';
    return mask_;
  }
  bool CheckPresence() override {
    asked += 'P';
    return present_;
  }
  std::string asked;

 private:
  MaskAnswer mask_;
  bool present_;
};

// Gives the scripted answers one after the other (the last again when they run out) and records
// the waits asked for.
class ScriptedStanding final : public tq::StandingQuestion {
 public:
  explicit ScriptedStanding(std::vector<PrinterStanding> answers) : answers_(std::move(answers)) {}
  PrinterStanding Ask() override {
    const PrinterStanding answer = answers_[asked < answers_.size() ? asked : answers_.size() - 1];
    ++asked;
    return answer;
  }
  void Wait(std::uint32_t milliseconds) override { waits.push_back(milliseconds); }
  std::size_t asked = 0;
  std::vector<std::uint32_t> waits;

 private:
  std::vector<PrinterStanding> answers_;
};

TEST(ClassifyWatchTimer, MaskFirstAndStoppedTimersMatchNothing) {
  struct Case {
    std::uintptr_t id;
    std::uintptr_t mask;
    std::uintptr_t printer;
    tq::WatchTimer want;
  };
  const Case cases[] = {
      {4, 4, 2, tq::WatchTimer::kMask},
      {2, 4, 2, tq::WatchTimer::kPrinter},
      {7, 4, 2, tq::WatchTimer::kOther},
      // One identifier for both: the mask check wins.
      {4, 4, 4, tq::WatchTimer::kMask},
      // A timer already stopped (0) is not matched by a tick, not even one carrying 0.
      {4, 0, 2, tq::WatchTimer::kOther},
      {2, 4, 0, tq::WatchTimer::kOther},
      {0, 0, 0, tq::WatchTimer::kOther},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tq::ClassifyWatchTimer(c.id, c.mask, c.printer), c.want)
        << c.id << " " << c.mask << " " << c.printer;
  }
}

TEST(DecideWatchTick, ChecksInOrderAndRearmsOrCloses) {
  struct Case {
    tq::WatchTimer timer;
    bool iconInstall;
    MaskAnswer mask;
    bool present;
    tq::WatchTick want;
    const char* asked;
  };
  const Case cases[] = {
      {tq::WatchTimer::kMask, false, MaskAnswer::kNotMasked, true, tq::WatchTick::kRearm, "M"},
      // A masked printer runs the presence check (for its clean-up) and closes either way.
      {tq::WatchTimer::kMask, false, MaskAnswer::kMasked, true, tq::WatchTick::kClose, "MP"},
      {tq::WatchTimer::kMask, false, MaskAnswer::kMasked, false, tq::WatchTick::kClose, "MP"},
      // A printer that does not open closes only when the presence check finds it gone: a
      // spooler that does not answer is asked again at the next tick.
      {tq::WatchTimer::kMask, false, MaskAnswer::kNotOpened, false, tq::WatchTick::kClose, "MP"},
      {tq::WatchTimer::kMask, false, MaskAnswer::kNotOpened, true, tq::WatchTick::kRearm, "MP"},
      // No answer in time: no presence check (the spooler is just as slow for it), no close.
      {tq::WatchTimer::kMask, false, MaskAnswer::kNoAnswer, false, tq::WatchTick::kRearm, "M"},
      // The icon-install switch does not spare the mask check.
      {tq::WatchTimer::kMask, true, MaskAnswer::kMasked, true, tq::WatchTick::kClose, "MP"},
      {tq::WatchTimer::kPrinter, false, MaskAnswer::kNotMasked, true, tq::WatchTick::kRearm, "P"},
      {tq::WatchTimer::kPrinter, false, MaskAnswer::kNotMasked, false, tq::WatchTick::kClose, "P"},
      // Started to install the icon: the printer check neither asks nor closes.
      {tq::WatchTimer::kPrinter, true, MaskAnswer::kNotMasked, false, tq::WatchTick::kRearm, ""},
  };
  for (const Case& c : cases) {
    ScriptedChecks checks(c.mask, c.present);
    EXPECT_EQ(tq::DecideWatchTick(c.timer, c.iconInstall, checks), c.want)
        << static_cast<int>(c.timer) << c.iconInstall << static_cast<int>(c.mask) << c.present;
    EXPECT_EQ(checks.asked, c.asked);
  }
}

// The start-up asks again only while the spooler gives no answer, and never longer than the waits.
TEST(AskStanding, AsksAgainOnlyWithoutAnAnswer) {
  const std::vector<std::uint32_t> waits = {500, 1000, 2000, 4000};
  struct Case {
    const char* what;
    std::vector<PrinterStanding> answers;
    PrinterStanding want;
    std::vector<std::uint32_t> waited;
  };
  const Case cases[] = {
      {"answered at once", {PrinterStanding::kWatched}, PrinterStanding::kWatched, {}},
      {"gone at once", {PrinterStanding::kGone}, PrinterStanding::kGone, {}},
      {"a slow spooler",
       {PrinterStanding::kUnknown, PrinterStanding::kUnknown, PrinterStanding::kWatched},
       PrinterStanding::kWatched,
       {500, 1000}},
      {"masked once it answers",
       {PrinterStanding::kUnknown, PrinterStanding::kMasked},
       PrinterStanding::kMasked,
       {500}},
      {"never an answer", {PrinterStanding::kUnknown}, PrinterStanding::kUnknown, waits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedStanding question(c.answers);
    EXPECT_EQ(tq::AskStanding(question, waits), c.want);
    EXPECT_EQ(question.waits, c.waited);
    EXPECT_EQ(question.asked, c.waited.size() + 1);
  }
}

}  // namespace
