// The menu build's snapshot against separate questions, over a table spooler and setup-data files
// written for the test.
#include "setupdata/setup_data_snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_util.h"
#include "fake_spooler.h"
#include "menu_build_questions.h"
#include "scratch_file_fixture.h"
#include "setupdata/setup_data_query.h"

namespace tq {
namespace {

using tqtest::MenuBuildQuestions;
using tqtest::SetupDataAsk;

const FixedSystemInfo kNt({kPlatformNt, 6, 1}, u"C:\\windows\\system32");

constexpr char16_t kPrinter[] = u"KX Snapshot Printer";
constexpr char16_t kOtherPrinter[] = u"KX Other Printer";
constexpr char16_t kDriver[] = u"TOLVA KX Snapshot Driver";
constexpr char16_t kOtherDriver[] = u"TOLVA KX Other Driver";

// The menu as a driver writes it, with what makes a lookup go wrong: conditions that fail here, a
// number with a text for the same value further down, a second path item for the menu
// key, and keys and names in other letter case.
std::string SetupData(const std::string& driver, const std::string& guide) {
  const std::string key = "HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\" + driver;
  return "[Install]\r\n"
         "REGPATH=Drv,\"" +
         key +
         "\"\r\n"
         "REGPATH=Menu,\"" +
         key +
         "\\MENU\"\r\n"
         "REGPATH=Late,\"" +
         key +
         "\\Menu\"\r\n"
         "REGENTER=Drv,\"DepExe\",DRIVERDIR+\"\\TQCOMP.EXE\"\r\n"
         "REGENTER=Drv,\"DriverUpdateName\",DRIVERDIR+\"\\TQDRVUPD.EXE\"\r\n"
         "REGENTER=Menu,\"separators\",\"2,4\"\r\n"
         "REGENTER=Menu,\"920\",DRIVERDIR+\"\\TQCOMP.EXE " +
         guide +
         "\"\r\n"
         "REGENTER=Menu,\"921\",DRIVERDIR+\"\\TQCOMP.EXE /INKMENU\",WIN2000\r\n"
         "REGENTER=Menu,\"921\",DRIVERDIR+\"\\TQCOMP.EXE /LEGACY\",WIN9X\r\n"
         "REGENTER=Menu,\"922\",\"%sTQDRVUPD.EXE /UPDATE\"\r\n"
         "REGENTER=Menu,\"923\",DRIVERDIR+\"\\TQUTIL.DLL /U1\"\r\n"
         "REGENTER=Menu,\"924\",7\r\n"
         "REGENTER=Menu,\"925\",DRIVERDIR+\"\\TQUTIL.DLL /U9\",BUILD32\r\n"
         "REGENTER=Late,\"926\",\"under the second path item\"\r\n"
         "REGENTER=Menu,\"998\",DRIVERDIR+\"\\TQCOMP.EXE\"\r\n"
         "REGENTER=Menu,\"924\",\"after the number, not next to it\"\r\n";
}

std::u16string DriverKey(std::u16string_view driver) {
  return u"Software\\TOLVA\\KVX3\\Driver\\" + std::u16string(driver);
}

// The questions of a menu build, and some that a build does not ask.
std::vector<SetupDataAsk> Questions(std::u16string_view driver) {
  std::vector<SetupDataAsk> asks = MenuBuildQuestions(driver);
  const std::u16string key = DriverKey(driver);
  asks.push_back({ToUpperAscii(key) + u"\\menu", u"SEPARATORS"});
  asks.push_back({key, u"NoSuchValue"});
  asks.push_back({key + u"\\NoSuchKey", u"920"});
  asks.push_back({u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Other Driver", u"DepExe"});
  return asks;
}

class SetupDataSnapshotTest : public tqtest::ScratchFileTest {
 protected:
  void SetUp() override {
    tqtest::ScratchFileTest::SetUp();
    // Setup-data files are found as "<driver directory>\<name>"; here the directory part is a
    // file name prefix inside the scratch folder.
    driverDir_ = (directory_ / "drv").u16string();
    otherDriverDir_ = (directory_ / "other").u16string();
    AddDriver(kPrinter, kDriver, driverDir_);
    AddDriver(kOtherPrinter, kOtherDriver, otherDriverDir_);
    WriteSetupData("drv", "TOLVA KX Snapshot Driver", "/GUIDE");
    WriteSetupData("other", "TOLVA KX Other Driver", "/OTHER");
  }

  void AddDriver(std::u16string printer, std::u16string driver, const std::u16string& directory) {
    const DriverInfo info{driver, directory + u"\\TQKXDRV.DLL", directory + u"\\TQKXDATA.INI"};
    spooler_.printers[printer] = info;
    spooler_.drivers.push_back(info);
    spooler_.SetValue(info.dataFile, kDataFileSection, u"SADatI", u"TQKXSETUP.INF");
  }

  void WriteSetupData(const std::string& folder, const std::string& driver,
                      const std::string& guide) {
    Write(folder + "\\TQKXSETUP.INF", SetupData(driver, guide));
  }

  void ResetCounts() {
    spooler_.printerRequests = 0;
    spooler_.enumRequests = 0;
  }

  tqtest::FakeSpooler spooler_;
  std::u16string driverDir_;
  std::u16string otherDriverDir_;
};

// Every question of a menu build, asked of one snapshot and separately, the printer way and the
// driver way: the same answers, and the snapshot asks the spooler once.
TEST_F(SetupDataSnapshotTest, AnswersAsSeparateQuestionsFromOneLoad) {
  const CSetupDataQuery separate(kNt, spooler_);
  const std::vector<SetupDataAsk> asks = Questions(kDriver);
  for (const bool byPrinter : {true, false}) {
    SCOPED_TRACE(byPrinter ? "printer way" : "driver way");
    const std::u16string name = byPrinter ? kPrinter : kDriver;
    const SetupDataSnapshot snapshot(kNt, spooler_);
    int answered = 0;
    for (const SetupDataAsk& ask : asks) {
      SCOPED_TRACE(ToUtf8(ask.keyPath) + " " + ToUtf8(ask.valueName));
      const std::u16string expected =
          byPrinter ? separate.GetValueByPrinter(name, ask.keyPath, ask.valueName)
                    : separate.GetValueByDriver(name, ask.keyPath, ask.valueName);
      ResetCounts();
      const std::u16string answer =
          byPrinter ? snapshot.GetValueByPrinter(name, ask.keyPath, ask.valueName)
                    : snapshot.GetValueByDriver(name, ask.keyPath, ask.valueName);
      EXPECT_EQ(ToUtf8(answer), ToUtf8(expected));
      answered += answer.empty() ? 0 : 1;
      // The first question loads; the others ask nothing of the spooler.
      EXPECT_EQ(spooler_.printerRequests + spooler_.enumRequests, &ask == &asks.front() ? 1 : 0);
    }
    // 920 to 923 and 998 three times each in the build's list, "DepExe", "DriverUpdateName" and
    // "Separators", and "Separators" again with the key in other letter case.
    EXPECT_EQ(answered, 5 * 3 + 3 + 1);
    EXPECT_EQ(ToUtf8(snapshot.GetValueByPrinter(kPrinter, DriverKey(kDriver) + u"\\Menu", u"920")),
              ToUtf8(driverDir_ + u"\\TQCOMP.EXE /GUIDE"));
  }
}

// The copy is the file as it was at the first question; separate questions see the change.
TEST_F(SetupDataSnapshotTest, KeepsTheFileAsTheFirstQuestionFoundIt) {
  const std::u16string menuKey = DriverKey(kDriver) + u"\\Menu";
  const SetupDataSnapshot snapshot(kNt, spooler_);
  EXPECT_EQ(ToUtf8(snapshot.GetValueByPrinter(kPrinter, menuKey, u"920")),
            ToUtf8(driverDir_ + u"\\TQCOMP.EXE /GUIDE"));
  WriteSetupData("drv", "TOLVA KX Snapshot Driver", "/CHANGED");
  EXPECT_EQ(ToUtf8(snapshot.GetValueByPrinter(kPrinter, menuKey, u"920")),
            ToUtf8(driverDir_ + u"\\TQCOMP.EXE /GUIDE"));
  EXPECT_EQ(ToUtf8(CSetupDataQuery(kNt, spooler_).GetValueByPrinter(kPrinter, menuKey, u"920")),
            ToUtf8(driverDir_ + u"\\TQCOMP.EXE /CHANGED"));
}

// Only the name and the way of the first question are answered from the copy; every other
// question is a separate one, and does not replace the copy.
TEST_F(SetupDataSnapshotTest, OtherNamesAndTheOtherWayAreAskedAfresh) {
  const CSetupDataQuery separate(kNt, spooler_);
  const std::u16string menuKey = DriverKey(kDriver) + u"\\Menu";
  const std::u16string otherMenuKey = DriverKey(kOtherDriver) + u"\\Menu";
  const SetupDataSnapshot snapshot(kNt, spooler_);
  snapshot.GetValueByPrinter(kPrinter, menuKey, u"920");
  WriteSetupData("other", "TOLVA KX Other Driver", "/CHANGED");

  const struct {
    const char* what;
    bool byPrinter;
    std::u16string name;
    std::u16string keyPath;
    int spoolerRequests;
  } cases[] = {
      {"the snapshot's printer", true, kPrinter, menuKey, 0},
      {"another printer", true, kOtherPrinter, otherMenuKey, 1},
      {"the printer's name in other letter case", true, u"kx snapshot printer", menuKey, 1},
      {"the printer's driver, the driver way", false, kDriver, menuKey, 1},
      {"another driver", false, kOtherDriver, otherMenuKey, 1},
      {"the snapshot's printer again", true, kPrinter, menuKey, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string expected = c.byPrinter
                                        ? separate.GetValueByPrinter(c.name, c.keyPath, u"920")
                                        : separate.GetValueByDriver(c.name, c.keyPath, u"920");
    ResetCounts();
    const std::u16string answer = c.byPrinter
                                      ? snapshot.GetValueByPrinter(c.name, c.keyPath, u"920")
                                      : snapshot.GetValueByDriver(c.name, c.keyPath, u"920");
    EXPECT_EQ(ToUtf8(answer), ToUtf8(expected));
    EXPECT_EQ(spooler_.printerRequests + spooler_.enumRequests, c.spoolerRequests);
  }
  EXPECT_EQ(ToUtf8(snapshot.GetValueByDriver(kOtherDriver, otherMenuKey, u"920")),
            ToUtf8(otherDriverDir_ + u"\\TQCOMP.EXE /CHANGED"));
}

TEST_F(SetupDataSnapshotTest, EmptyInputsAskNothingAndAMissingFileAnswersNothing) {
  const std::u16string menuKey = DriverKey(kDriver) + u"\\Menu";
  const SetupDataSnapshot snapshot(kNt, spooler_);
  EXPECT_EQ(snapshot.GetValueByPrinter(u"", menuKey, u"920"), u"");
  EXPECT_EQ(snapshot.GetValueByPrinter(kPrinter, u"", u"920"), u"");
  EXPECT_EQ(snapshot.GetValueByDriver(kDriver, menuKey, u""), u"");
  EXPECT_EQ(spooler_.printerRequests + spooler_.enumRequests, 0);
  // An empty question did not fix the snapshot's printer.
  EXPECT_NE(snapshot.GetValueByPrinter(kPrinter, menuKey, u"920"), u"");

  // A printer whose setup data is missing: every answer empty, from a single attempt.
  spooler_.printers[u"KX Lost Printer"] = {kDriver, u"C:\\gone\\TQKXDRV.DLL",
                                           u"C:\\gone\\TQKXDATA.INI"};
  spooler_.SetValue(u"C:\\gone\\TQKXDATA.INI", kDataFileSection, u"SADatI", u"TQKXSETUP.INF");
  const SetupDataSnapshot lost(kNt, spooler_);
  ResetCounts();
  for (const SetupDataAsk& ask : MenuBuildQuestions(kDriver)) {
    EXPECT_EQ(lost.GetValueByPrinter(u"KX Lost Printer", ask.keyPath, ask.valueName), u"");
  }
  EXPECT_EQ(spooler_.printerRequests, 1);
}

}  // namespace
}  // namespace tq
