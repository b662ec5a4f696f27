#include "frame/tray_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Answers from the case and records which questions the rule asked, in order (F: the window
// brought to the foreground).
class ScriptedClick final : public tq::TrayClickChecks {
 public:
  ScriptedClick(bool present, bool keys, bool answers)
      : present_(present), keys_(keys), answers_(answers) {}
  bool CheckPresence() override {
    asked += 'P';
    return present_;
  }
  bool SpoolerAnswers() override {
    asked += 'S';
    return answers_;
  }
  void TakeForeground() override { asked += 'F'; }
  bool CloseKeysHeld() override {
    asked += 'K';
    return keys_;
  }
  std::string asked;

 private:
  bool present_;
  bool keys_;
  bool answers_;
};

TEST(DecideTrayClick, ActionsAndTheQuestionsAsked) {
  using tq::TrayAction;
  struct Case {
    std::int64_t message;
    bool iconInstall;
    bool present;
    bool keys;
    bool answers;
    TrayAction want;
    const char* asked;
    int result;
  };
  const Case cases[] = {
      {515, false, true, false, true, TrayAction::kStatusWindow, "PS", 0},
      // The keys matter only to a right click.
      {515, false, true, true, true, TrayAction::kStatusWindow, "PS", 0},
      {515, false, false, false, true, TrayAction::kClosePrinterGone, "P", 1},
      {515, true, false, false, true, TrayAction::kStatusWindow, "S", 0},
      {516, false, true, false, true, TrayAction::kPopupMenu, "PFKS", 0},
      {516, false, true, true, true, TrayAction::kCloseByKeys, "PFK", 0},
      // A printer that is gone closes before the keys are read.
      {516, false, false, true, true, TrayAction::kClosePrinterGone, "P", 1},
      {516, true, false, false, true, TrayAction::kPopupMenu, "FKS", 0},
      {516, true, false, true, true, TrayAction::kCloseByKeys, "FK", 0},
      // A spooler that has not answered the check in time: nothing is opened, but the keys still
      // close the instance.
      {515, false, true, false, false, TrayAction::kNoAnswer, "PS", 0},
      {516, false, true, false, false, TrayAction::kNoAnswer, "PFKS", 0},
      {516, false, true, true, false, TrayAction::kCloseByKeys, "PFK", 0},
      {515, true, false, false, false, TrayAction::kNoAnswer, "S", 0},
      // Other mouse messages: single clicks, button up, moves; nothing is asked.
      {512, false, false, true, true, TrayAction::kNone, "", 0},
      {513, false, false, true, true, TrayAction::kNone, "", 0},
      {514, false, false, true, true, TrayAction::kNone, "", 0},
      {517, false, false, true, true, TrayAction::kNone, "", 0},
      {515 + (std::int64_t{1} << 32), false, true, false, true, TrayAction::kNone, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + (c.iconInstall ? " install" : "") +
                 (c.present ? " present" : " gone") + (c.keys ? " keys" : "") +
                 (c.answers ? "" : " silent"));
    ScriptedClick checks(c.present, c.keys, c.answers);
    const TrayAction action = tq::DecideTrayClick(c.message, c.iconInstall, checks);
    EXPECT_EQ(action, c.want);
    EXPECT_EQ(checks.asked, c.asked);
    EXPECT_EQ(tq::TrayNotifyResult(action), c.result);
  }
}

TEST(RouteCommand, EachIdentifierReachesItsHandlersOnly) {
  struct Case {
    std::uint32_t id;
    bool status;
    bool preferences;
    bool extra;
  };
  // The ids sit on both sides of each edge of the extra range: 919 and 920, 999 and 1000.
  const Case cases[] = {
      {900, true, false, false},   {901, false, true, false},  {920, false, false, true},
      {998, false, false, true},   {999, false, false, true},  {919, false, false, false},
      {1000, false, false, false}, {902, false, false, false}, {0, false, false, false},
  };
  for (const Case& c : cases) {
    const tq::CommandRoute route = tq::RouteCommand(c.id);
    EXPECT_EQ(route.statusWindow, c.status) << c.id;
    EXPECT_EQ(route.preferences, c.preferences) << c.id;
    EXPECT_EQ(route.extraEntry, c.extra) << c.id;
  }
}

TEST(TrayIconSlot, OutsideTheThreeIconsShowsTheFirst) {
  struct Case {
    std::int32_t selected;
    int slot;
  };
  // 3 is the first value past the last slot and -1 the last before the first; both fall back to 0.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(tq::TrayIconSlot(c.selected), c.slot) << c.selected;
  }
}

// A name that fits is the tooltip as it is; a longer one is cut to end in "..." within the 127
// characters, and a character outside the Basic Multilingual Plane is never cut in half.
TEST(TrayTipOf, LongNamesAreCutWithAnEllipsis) {
  const std::u16string fits(127, u'a');
  const std::u16string emoji = u"\U0001F5A8";  // two code units
  struct Case {
    const char* what;
    std::u16string name;
    std::u16string tip;
  };
  const Case cases[] = {
      {"short", u"Laser", u"Laser"},
      {"empty", u"", u""},
      {"127 characters", fits, fits},
      {"128 characters", fits + u"b", std::u16string(124, u'a') + u"..."},
      {"150 characters", std::u16string(150, u'c'), std::u16string(124, u'c') + u"..."},
      {"a pair across the cut", std::u16string(123, u'd') + emoji + u"tail" + fits,
       std::u16string(123, u'd') + u"..."},
      {"a pair before the cut", std::u16string(122, u'e') + emoji + u"tail" + fits,
       std::u16string(122, u'e') + emoji + u"..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string tip = tq::TrayTipOf(c.name, 128);
    EXPECT_EQ(tip, c.tip);
    EXPECT_LE(tip.size(), 127u);
  }
}

}  // namespace
