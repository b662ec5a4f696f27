#include "frame/start_up_end.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using tq::StartEnd;

// The rule's case table: only the spooler's evidence, the setting and a failure the user is shown
// (the missing resource module) end for good; the full table is shown and ends quietly, as it
// always did; every passing fault ends quietly.
struct Case {
  StartEnd end;
  int result;
};
constexpr Case kCases[] = {
    {StartEnd::kRunning, 1},
    {StartEnd::kPrinterGone, -1},
    {StartEnd::kPrinterMasked, -1},
    {StartEnd::kIconSwitchedOff, -1},
    {StartEnd::kNoResourceModule, -1},
    {StartEnd::kTableUnusable, 0},
    {StartEnd::kServedElsewhere, 0},
    {StartEnd::kBeingClaimed, 0},
    {StartEnd::kRemoveRequested, 0},
    {StartEnd::kNoWindow, 0},
    {StartEnd::kTextsDoNotFit, 0},
    {StartEnd::kSpoolerNoAnswer, 0},
    {StartEnd::kNoProfile, 0},
    {StartEnd::kNoTarget, 0},
    {StartEnd::kIconSettingMissing, 0},
    {StartEnd::kNoMenu, 0},
    {StartEnd::kNoAddOn, 0},
    {StartEnd::kNoModel, 0},
    {StartEnd::kNoIdentity, 0},
    {StartEnd::kNoFrame, 0},
};

TEST(StartUpEnd, OnlyEvidenceTheSettingOrAShownFailureEndForGood) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.end));
    EXPECT_EQ(tq::StartUpResultOf(c.end), c.result);
    EXPECT_EQ(tq::RemovesAutostart(tq::StartUpResultOf(c.end)), c.result == -1);
  }
}

// A way to end that the table does not list would be decided by the default: every one is listed,
// and each has words of its own in the log.
TEST(StartUpEnd, EveryEndIsListedWithItsOwnWords) {
  std::set<int> listed;
  std::set<std::u16string> texts;
  for (const Case& c : kCases) {
    listed.insert(static_cast<int>(c.end));
    texts.insert(tq::StartEndText(c.end));
  }
  const int last = static_cast<int>(StartEnd::kNoFrame);
  for (int end = 0; end <= last; ++end) {
    EXPECT_EQ(listed.count(end), 1u) << end;
  }
  EXPECT_EQ(texts.size(), listed.size());
  EXPECT_EQ(texts.count(u"?"), 0u);
}

}  // namespace
