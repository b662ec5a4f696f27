#include "app/start_identity.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "memory_cmd_environment.h"

namespace tq {
namespace {

// Notes each requested pause instead of sleeping, and whether the window question was asked at
// all.
class RecordingHost : public StartupHost {
 public:
  explicit RecordingHost(bool windowExists) : windowExists_(windowExists) {}
  void Sleep(std::uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
  bool FrameWindowExists() override {
    windowAsked = true;
    return windowExists_;
  }
  std::vector<std::uint32_t> sleeps;
  bool windowAsked = false;

 private:
  bool windowExists_;
};

using Sleeps = std::vector<std::uint32_t>;

TEST(StartIdentity, WaitBeforeStart) {
  struct Case {
    const char* what;
    int iconFrom;
    int remove;
    bool windowExists;
    Sleeps sleeps;
    bool windowAsked;
  };
  const Case cases[] = {
      {"machine Run key: long wait, no window search", 2, 0, true, {2000}, false},
      {"machine Run key with remove", 2, 1, true, {2000}, false},
      {"another instance's frame exists", 0, 0, true, {100, 1500}, true},
      {"user Run key, another frame exists", 1, 0, true, {100, 1500}, true},
      {"no other frame", 0, 0, false, {100}, true},
      {"remove switch: no window search", 0, 1, true, {100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::MemoryCmdEnvironment env;
    CCmdInfo info(env);
    info.m_IconFrom = c.iconFrom;
    info.m_fRemove = c.remove;
    RecordingHost host(c.windowExists);
    const std::uint32_t slept = WaitBeforeStart(info, host);
    EXPECT_EQ(host.sleeps, c.sleeps);
    EXPECT_EQ(slept, std::accumulate(c.sleeps.begin(), c.sleeps.end(), std::uint32_t{0}));
    EXPECT_EQ(host.windowAsked, c.windowAsked);
  }
}

TEST(StartIdentity, Check) {
  struct Case {
    const char* what;
    std::u16string printer, driver, port, model, modelFromDriver;
    int spoolerResult;
    int result;
    Sleeps sleeps;
  };
  const Case cases[] = {
      {"no model at all: ends before waiting", u"Laser", u"Drv", u"LPT1:", u"", u"", 1, 0, {}},
      {"printer completed by the spooler", u"Laser", u"", u"", u"KX-1000", u"", 1, 1, {100}},
      {"printer the spooler does not know", u"Laser", u"", u"", u"KX-1000", u"", 0, 0, {100}},
      {"model from the driver's data", u"Laser", u"Drv", u"LPT1:", u"", u"KX-2000", 0, 1, {100}},
      {"port only", u"", u"", u"USB001", u"KX-1000", u"", 0, 1, {100}},
      {"neither printer nor port", u"", u"Drv", u"", u"KX-1000", u"", 1, 0, {100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::MemoryCmdEnvironment env;
    env.printerAnswer = {c.spoolerResult, u"Spool Driver", u"USB001"};
    env.modelID = c.modelFromDriver;
    CCmdInfo info(env);
    info.m_szPrinterName = c.printer;
    info.m_szDriverName = c.driver;
    info.m_szPortName = c.port;
    info.m_szModelID = c.model;
    RecordingHost host(false);
    EXPECT_EQ(CheckStartIdentity(info, host), c.result);
    EXPECT_EQ(host.sleeps, c.sleeps);
  }
}

// A spooler that gives no answer at first is asked again with the start path's waits before the
// add-on needs the driver; one that never answers ends the start-up after the last wait.
TEST(StartIdentity, CompleteAsksAgainWhileTheSpoolerGivesNoAnswer) {
  struct Case {
    const char* what;
    std::size_t noAnswers;
    Answer answer;
    Sleeps sleeps;
    std::u16string driver;
  };
  const Case cases[] = {
      {"answered at once", 0, Answer::kAnswered, {}, u"Spool Driver"},
      {"answered at the third ask", 2, Answer::kAnswered, {500, 1000}, u"Spool Driver"},
      {"never answered", 100, Answer::kNoAnswer, {500, 1000, 2000, 4000}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::MemoryCmdEnvironment env;
    env.printerAnswer = {1, u"Spool Driver", u"USB001"};
    env.printerNoAnswers = c.noAnswers;
    CCmdInfo info(env);
    info.m_szPrinterName = u"Laser";
    info.m_szModelID = u"KX-1000";
    RecordingHost host(false);
    EXPECT_EQ(CompleteStartIdentity(info, host), c.answer);
    EXPECT_EQ(host.sleeps, c.sleeps);
    EXPECT_EQ(info.m_szDriverName, c.driver);
  }
}

}  // namespace
}  // namespace tq
