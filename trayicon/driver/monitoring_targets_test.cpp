#include "driver/monitoring_targets.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text_util.h"

namespace {

TEST(MonitoringTargetRules, SubkeysAreNumberedWithSixteenDigits) {
  const struct {
    int number;
    const char* subkey;
  } cases[] = {
      {0, "P0000000000000000"},
      {7, "P0000000000000007"},
      {kHighestTargetNumber, "P0000002147483646"},
  };
  for (const auto& c : cases) {
    tq::Text260 path;
    std::u16string subkey;
    ASSERT_TRUE(FormatTargetPath(tq::kLocalTargetKey, c.number, path, subkey));
    EXPECT_EQ(tq::ToUtf8(subkey), c.subkey);
    EXPECT_EQ(tq::ToUtf8(path.View()),
              "Software\\TOLVA\\KVX3\\KVXData\\TVLTarget\\" + std::string(c.subkey));
  }
  tq::Text260 path;
  std::u16string subkey;
  EXPECT_FALSE(FormatTargetPath(std::u16string(243, u'K'), 0, path, subkey));  // 243 + 1 + 17
  EXPECT_TRUE(FormatTargetPath(std::u16string(241, u'K'), 0, path, subkey));
}

TEST(MonitoringTargetRules, WhichTargetsASweepRemoves) {
  using State = TargetPrinterState;
  const struct {
    std::optional<std::u16string> name;
    State printer;
    bool localStale;
    bool networkStale;
  } cases[] = {
      {u"Office", State::kComplete, false, false},
      {u"Office", State::kNoInformation, false, false},
      {u"Office", State::kNotFound, true, false},
      {u"Office", State::kIncomplete, true, false},
      {u"Office", State::kNoAnswer, false, false},
      {u"", State::kComplete, true, true},
      {std::nullopt, State::kComplete, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? tq::ToUtf8(*c.name) : "(no name)");
    EXPECT_EQ(IsStaleLocalTarget(c.name, c.printer), c.localStale);
    EXPECT_EQ(IsStaleNetworkTarget(c.name), c.networkStale);
  }
}

}  // namespace
