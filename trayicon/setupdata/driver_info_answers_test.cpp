#include "setupdata/driver_info_answers.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_spooler.h"

namespace {

// A spooler that fails its first FAILING requests, as one not ready at logon.
class LateSpooler final : public tq::DriverInfoSource {
 public:
  LateSpooler(const tq::DriverInfoSource& spooler, int failing)
      : spooler_(spooler), failing_(failing) {}
  bool GetPrinterDriverInfo(std::u16string_view printerName, tq::DriverInfo& info) const override {
    return Ready() && spooler_.GetPrinterDriverInfo(printerName, info);
  }
  bool EnumDriverInfo(std::vector<tq::DriverInfo>& drivers) const override {
    return Ready() && spooler_.EnumDriverInfo(drivers);
  }
  std::u16string ReadDataFileValue(std::u16string_view file, std::u16string_view section,
                                   std::u16string_view key) const override {
    return spooler_.ReadDataFileValue(file, section, key);
  }

 private:
  bool Ready() const { return requests_++ >= failing_; }
  const tq::DriverInfoSource& spooler_;
  int failing_;
  mutable int requests_ = 0;
};

class RecordedPause final : public tq::RetryPause {
 public:
  void Wait(std::uint32_t milliseconds) override { waited.push_back(milliseconds); }
  std::vector<std::uint32_t> waited;
};

// A lookup is asked again only while it finds nothing and the spooler failed a request meanwhile;
// a driver that names nothing is an answer.
TEST(LookUpAnswered, AsksAgainOnlyWhileTheSpoolerFails) {
  tqtest::FakeSpooler spooler;
  spooler.printers[u"Laser"] = {u"Drv", u"C:\\drv\\drv.dll", u"drv.ini"};
  struct Case {
    const char* what;
    std::u16string printer;
    int failing;
    tq::Lookup want;
    std::vector<std::uint32_t> waited;
  };
  const Case cases[] = {
      {"found at once", u"Laser", 0, tq::Lookup::kFound, {}},
      {"found once the spooler answers", u"Laser", 2, tq::Lookup::kFound, {500, 1000}},
      {"a spooler that never answers",
       u"Laser",
       100,
       tq::Lookup::kNoAnswer,
       {500, 1000, 2000, 4000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LateSpooler late(spooler, c.failing);
    const tq::DriverInfoAnswers answers(late);
    RecordedPause pause;
    const tq::Lookup found = tq::LookUpAnswered(&answers, pause, [&] {
      tq::DriverInfo info;
      return answers.GetPrinterDriverInfo(c.printer, info);
    });
    EXPECT_EQ(found, c.want);
    EXPECT_EQ(pause.waited, c.waited);
  }

  // The driver's own "none", its information given: no wait.
  const tq::DriverInfoAnswers answers(spooler);
  RecordedPause pause;
  EXPECT_EQ(tq::LookUpAnswered(&answers, pause,
                               [&] {
                                 tq::DriverInfo info;
                                 return answers.GetPrinterDriverInfo(u"Laser", info) &&
                                        info.name == u"Other";
                               }),
            tq::Lookup::kNotFound);
  EXPECT_TRUE(pause.waited.empty());
  // Without a counting source every lookup counts as answered.
  EXPECT_EQ(tq::LookUpAnswered(nullptr, pause, [] { return false; }), tq::Lookup::kNotFound);
  EXPECT_TRUE(pause.waited.empty());
}

}  // namespace
