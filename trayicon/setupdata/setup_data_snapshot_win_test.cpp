// The menu build's snapshot and the open popup's copy read ahead, against separate questions
// through the real spooler, for a printer of the kit's sample driver.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/system_info_win.h"
#include "base/text_util.h"
#include "counting_sources.h"
#include "kit_support_win.h"
#include "menu_build_questions.h"
#include "setupdata/setup_data_query.h"
#include "setupdata/setup_data_read_ahead_win.h"
#include "setupdata/setup_data_snapshot.h"
#include "setupdata/spooler_driver_info_win.h"

namespace {

constexpr char16_t kSampleDriver[] = u"TOLVA KX Sample Driver";
constexpr char16_t kPrinter[] = u"KX Snapshot Printer";

class SetupDataSnapshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"KX Snapshot Printer\" LPT1: KX-1000"));
  }
  static void TearDownTestSuite() { tqtest::RunKitInstall(L"remove \"KX Snapshot Printer\""); }
};

// Every question of a menu build, the printer way and the driver way: one snapshot answers as
// separate questions do, after a single request to the spooler; so does a copy read ahead on a
// thread of its own, the printer way.
TEST_F(SetupDataSnapshotTest, AnswersTheMenuBuildsQuestionsAsSeparateQuestions) {
  struct Case {
    const char* name;
    bool byPrinter;
    std::function<std::unique_ptr<tq::SetupDataQuestion>(const tq::DriverInfoSource&)> make;
  };
  const Case cases[] = {
      {"snapshot, printer way", true,
       [](const tq::DriverInfoSource& spooler) {
         return std::make_unique<tq::SetupDataSnapshot>(tq::CurrentSystemInfo(), spooler);
       }},
      {"snapshot, driver way", false,
       [](const tq::DriverInfoSource& spooler) {
         return std::make_unique<tq::SetupDataSnapshot>(tq::CurrentSystemInfo(), spooler);
       }},
      {"read ahead, printer way", true,
       [](const tq::DriverInfoSource& spooler) {
         return std::make_unique<tq::SetupDataReadAhead>(tq::CurrentSystemInfo(), spooler,
                                                         kPrinter);
       }},
  };
  const CSetupDataQuery separate(tq::CurrentSystemInfo(), tq::SpoolerDriverInfo());
  const std::vector<tqtest::SetupDataAsk> asks = tqtest::MenuBuildQuestions(kSampleDriver);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string name = c.byPrinter ? kPrinter : kSampleDriver;
    tqtest::CountingSpooler spooler(tq::SpoolerDriverInfo());
    const std::unique_ptr<tq::SetupDataQuestion> copy = c.make(spooler);
    int answered = 0;
    for (const tqtest::SetupDataAsk& ask : asks) {
      SCOPED_TRACE(tq::ToUtf8(ask.keyPath) + " " + tq::ToUtf8(ask.valueName));
      const std::u16string expected =
          c.byPrinter ? separate.GetValueByPrinter(name, ask.keyPath, ask.valueName)
                      : separate.GetValueByDriver(name, ask.keyPath, ask.valueName);
      const std::u16string answer = c.byPrinter
                                        ? copy->GetValueByPrinter(name, ask.keyPath, ask.valueName)
                                        : copy->GetValueByDriver(name, ask.keyPath, ask.valueName);
      EXPECT_EQ(tq::ToUtf8(answer), tq::ToUtf8(expected));
      answered += answer.empty() ? 0 : 1;
    }
    EXPECT_EQ(spooler.requests, 1);
    // The sample driver's entries 920 to 927, 930 and 931, three times each; "DepExe",
    // "DriverUpdateName" and "Separators" once.
    EXPECT_EQ(answered, 10 * 3 + 3);
  }
}

}  // namespace
