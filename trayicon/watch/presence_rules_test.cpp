#include "watch/presence_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using tq::MaskAnswer;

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

}  // namespace
