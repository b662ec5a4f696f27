// Setup-data questions through the real spooler, for printers and drivers that the kit's installer
// registers: the sample driver, and a test driver whose setup-data file the tests rewrite.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/system_info_win.h"
#include "base/temp_folder_win.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "kit_support_win.h"
#include "setupdata/setup_data.h"
#include "setupdata/setup_data_query.h"
#include "setupdata/spooler_driver_info_win.h"
#include "test_text.h"

namespace {

using tqtest::U8;
using tqtest::W;

constexpr char16_t kSampleDriver[] = u"TOLVA KX Sample Driver";
constexpr char16_t kSamplePrinter[] = u"KX Query Printer";
constexpr char16_t kTestDriver[] = u"TOLVA KX Query Test Driver";
constexpr char16_t kTestPrinter[] = u"KX Query Test Printer";
constexpr char16_t kDriverKey[] = u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver";
constexpr char16_t kMenuKey[] = u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver\\Menu";
constexpr char16_t kTestKey[] = u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Query Test Driver";

// The test driver's data file names its setup-data file for NT and, differently, for the others.
constexpr char kTestDataFile[] =
    "[User Mode Printer Driver Information]\r\n"
    "SADatI=TQKXQTST.INF\r\n"
    "\r\n"
    "[TOLVA KX Query Test Driver]\r\n"
    "52=TQKXQTS9.INF,TQKXDRV.DLL\r\n";

void WriteFile(const std::u16string& path, const std::string& bytes) {
  std::ofstream out(tq::AsWide(path.c_str()), std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A setup-data file for the test driver with one string value "Answer".
std::string TestSetupData(const std::string& answer, const std::string& condition = "") {
  return "[Install]\r\n"
         "REGPATH=Test,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Query Test "
         "Driver\"\r\n"
         "REGENTER=Test,\"Answer\",\"" +
         answer + "\"" + condition + "\r\n";
}

// Where the spooler keeps x64 drivers of version 3; found independently of the code under test.
std::u16string ExpectedDriverDirectory() {
  wchar_t buffer[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(buffer),
                                  sizeof buffer, &needed)) {
    return {};
  }
  return std::u16string(tq::AsU16(buffer)) + u"\\3";
}

class SetupDataQueryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + W(kSamplePrinter) + L"\" LPT1: KX-1000"));

    // The test driver: its data file and a first setup-data file, written here.
    const std::u16string data = tq::TempFolder() + u"TQKXQTST.INI";
    const std::u16string setup = tq::TempFolder() + u"TQKXQTST.INF";
    WriteFile(data, kTestDataFile);
    WriteFile(setup, TestSetupData("installed"));
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver \"" + W(kTestDriver) + L"\" \"" + W(data) +
                                      L"\" \"" + W(setup) + L"\""));
    ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"" + W(kTestPrinter) + L"\" LPT2: KX-2000 \"" +
                                      W(kTestDriver) + L"\""));
  }

  static void TearDownTestSuite() {
    tqtest::RunKitInstall(L"remove \"" + W(kSamplePrinter) + L"\"");
    tqtest::RunKitInstall(L"remove \"" + W(kTestPrinter) + L"\"");
  }

  const std::u16string directory_ = ExpectedDriverDirectory();
};

TEST_F(SetupDataQueryTest, LocatesTheFilesOfAKitPrinterAndItsDriver) {
  ASSERT_FALSE(directory_.empty());
  const CSetupDataQuery query(tq::CurrentSystemInfo(), tq::SpoolerDriverInfo());
  tq::Text260 text;
  EXPECT_TRUE(query.GetDriverDirectory(kSamplePrinter, text));
  EXPECT_EQ(U8(text.View()), U8(directory_));
  // The spooler reports the data file with its directory.
  EXPECT_TRUE(query.GetDriverDataFile(kSamplePrinter, text));
  EXPECT_EQ(U8(text.View()), U8(directory_ + u"\\TQKXDATA.INI"));
  EXPECT_TRUE(query.GetDriverName(kSamplePrinter, text));
  EXPECT_EQ(U8(text.View()), U8(kSampleDriver));
  EXPECT_TRUE(query.GetSetupDataFile(kSamplePrinter, text));
  EXPECT_EQ(U8(text.View()), U8(directory_ + u"\\TQKXSETUP.INF"));

  tq::Text260 dataFile;
  tq::Text260 directory;
  EXPECT_TRUE(query.FindInstalledDriver(kSampleDriver, dataFile, directory));
  EXPECT_EQ(U8(dataFile.View()), U8(directory_ + u"\\TQKXDATA.INI"));
  EXPECT_EQ(U8(directory.View()), U8(directory_));
  EXPECT_TRUE(query.GetSetupDataFileByDriver(kSampleDriver, text));
  EXPECT_EQ(U8(text.View()), U8(directory_ + u"\\TQKXSETUP.INF"));
  EXPECT_TRUE(query.GetSetupDataFile(kTestPrinter, text));
  EXPECT_EQ(U8(text.View()), U8(directory_ + u"\\TQKXQTST.INF"));

  // Unknown printers and drivers, and a driver name in other letter case, locate nothing.
  EXPECT_FALSE(query.GetSetupDataFile(u"KX No Such Printer", text));
  EXPECT_FALSE(query.GetDriverDirectory(u"KX No Such Printer", text));
  EXPECT_FALSE(query.FindInstalledDriver(u"tolva kx sample driver", dataFile, directory));
  EXPECT_TRUE(dataFile.Empty());
  EXPECT_TRUE(directory.Empty());
  EXPECT_FALSE(query.GetSetupDataFileByDriver(u"TOLVA KX SAMPLE DRIVER", text));
}

// The questions the program asks, answered from the sample driver's file by printer and by driver.
TEST_F(SetupDataQueryTest, AnswersTheProgramsQuestionsFromTheSampleFile) {
  struct Case {
    std::u16string keyPath;
    std::u16string valueName;
    std::u16string answer;  // "DRIVERDIR" at its start stands for the driver directory
  };
  const std::u16string driverKey = kDriverKey;
  const std::u16string menuKey = kMenuKey;
  const Case cases[] = {
      {driverKey, u"InstallPath", u"DRIVERDIR"},
      {driverKey, u"Profile", u"DRIVERDIR\\TQKXPROF.DAT"},
      {driverKey, u"ModelID", u"KX-1000"},
      {driverKey, u"TQLNCH", u"DRIVERDIR\\TQLAUNCH.EXE"},
      {driverKey, u"MapFileName", u"KvxV5MapFile_Ink"},  // the later of two adjacent lines
      {driverKey, u"DepExe", u"DRIVERDIR\\TQCOMP.EXE"},
      {driverKey, u"DriverUpdateName", u"DRIVERDIR\\TQDRVUPD.EXE"},
      {u"Software\\TOLVA\\KVX3\\Profile", u"KX-2000", u"DRIVERDIR\\TQKXPROF.DAT"},
      {menuKey, u"Separators", u"3,5"},
      {menuKey, u"920", u"DRIVERDIR\\TQCOMP.EXE /GUIDE /PAGE=start"},
      {menuKey, u"921", u"DRIVERDIR\\TQCOMP.EXE"},
      {menuKey, u"922", u"DRIVERDIR\\TQCOMP.EXE /INKMENU"},
      {menuKey, u"923", u"%sTQDRVUPD.EXE /UPDATE /MODEL=KX"},
      {menuKey, u"924", u"DRIVERDIR\\TQUTIL.DLL /U1"},
      {menuKey, u"927", u"DRIVERDIR\\TQUTIL.DLL /U11"},
      {menuKey, u"928", u""},  // only for 32-bit programs
      {menuKey, u"998", u""},
      // Key paths and value names are found in any letter case.
      {tq::ToUpperAscii(menuKey), u"SEPARATORS", u"3,5"},
      {driverKey, u"modelid", u"KX-1000"},
      // Numbers are never answered as text.
      {driverKey, u"LauncherVersion", u""},
      {u"Software\\TOLVA\\KVX3", u"Build", u""},
      {driverKey, u"NoSuchValue", u""},
      {u"Software\\TOLVA\\KVX3\\NoSuchKey", u"ModelID", u""},
  };
  const CSetupDataQuery query(tq::CurrentSystemInfo(), tq::SpoolerDriverInfo());
  for (const Case& c : cases) {
    std::u16string expected = c.answer;
    if (expected.rfind(u"DRIVERDIR", 0) == 0) {
      expected = directory_ + expected.substr(9);
    }
    SCOPED_TRACE(U8(c.keyPath) + " " + U8(c.valueName));
    EXPECT_EQ(U8(query.GetValueByPrinter(kSamplePrinter, c.keyPath, c.valueName)), U8(expected));
    EXPECT_EQ(U8(query.GetValueByDriver(kSampleDriver, c.keyPath, c.valueName)), U8(expected));
    // The driver way wants the driver's name exactly; the printer's name is not a driver's.
    EXPECT_EQ(U8(query.GetValueByDriver(u"tolva kx sample driver", c.keyPath, c.valueName)), "");
    EXPECT_EQ(U8(query.GetValueByDriver(kSamplePrinter, c.keyPath, c.valueName)), "");
  }
}

TEST_F(SetupDataQueryTest, LoadsFillBothListsOrNone) {
  CSetupData data(tq::CurrentSystemInfo());
  const CSetupDataQuery query(tq::CurrentSystemInfo(), tq::SpoolerDriverInfo());
  EXPECT_TRUE(query.LoadForPrinter(data, kSamplePrinter));
  EXPECT_EQ(U8(data.FindValue(kDriverKey, u"ModelID")), "KX-1000");
  EXPECT_FALSE(query.LoadForPrinter(data, u"KX No Such Printer"));
  EXPECT_EQ(U8(data.FindValue(kDriverKey, u"ModelID")), "");
  EXPECT_TRUE(query.LoadForDriver(data, kSampleDriver));
  EXPECT_EQ(U8(data.FindValue(kDriverKey, u"ModelID")), "KX-1000");
  EXPECT_FALSE(query.LoadForDriver(data, u"TOLVA KX No Such Driver"));
  int paths = 0;
  data.ForEachPath([&](const CRegPathItem&) {
    ++paths;
    return true;
  });
  EXPECT_EQ(paths, 0);
}

// On systems other than NT the data file's "52" list names the file, and the file's conditions are
// those of that system.
TEST_F(SetupDataQueryTest, OtherSystemsReadTheListUnderTheDriversName) {
  const tq::FixedSystemInfo win9x({tq::kPlatformWin9x, 4, 10}, u"C:\\WINDOWS\\SYSTEM");
  const CSetupDataQuery query(win9x, tq::SpoolerDriverInfo());
  tq::Text260 text;
  EXPECT_TRUE(query.GetSetupDataFile(kSamplePrinter, text));
  EXPECT_EQ(U8(text.View()), U8(directory_ + u"\\TQKXSETUP.INF"));
  EXPECT_EQ(U8(query.GetValueByPrinter(kSamplePrinter, kDriverKey, u"InstallPath")),
            "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(U8(query.GetValueByDriver(kSampleDriver, kDriverKey, u"MapFileName")),
            "KvxV4MapFile_Ink");
  EXPECT_EQ(U8(query.GetValueByPrinter(kSamplePrinter, kMenuKey, u"922")),
            U8(directory_ + u"\\TQCOMP.EXE /INKMENU /LEGACY"));

  // The test driver names another file for these systems, which is not installed.
  EXPECT_TRUE(query.GetSetupDataFile(kTestPrinter, text));
  EXPECT_EQ(U8(text.View()), U8(directory_ + u"\\TQKXQTS9.INF"));
  EXPECT_TRUE(query.GetSetupDataFileByDriver(kTestDriver, text));
  EXPECT_EQ(U8(text.View()), U8(directory_ + u"\\TQKXQTS9.INF"));
  EXPECT_EQ(U8(query.GetValueByPrinter(kTestPrinter, kTestKey, u"Answer")), "");
  EXPECT_EQ(U8(CSetupDataQuery(tq::CurrentSystemInfo(), tq::SpoolerDriverInfo())
                   .GetValueByPrinter(kTestPrinter, kTestKey, u"Answer")),
            "installed");
}

// Nothing is kept between questions: a changed file answers at once.
TEST_F(SetupDataQueryTest, AChangedFileAnswersTheNextQuestion) {
  const std::u16string file = directory_ + u"\\TQKXQTST.INF";
  const CSetupDataQuery query(tq::CurrentSystemInfo(), tq::SpoolerDriverInfo());
  EXPECT_EQ(U8(query.GetValueByPrinter(kTestPrinter, kTestKey, u"Answer")), "installed");

  WriteFile(file, TestSetupData("first"));
  EXPECT_EQ(U8(query.GetValueByPrinter(kTestPrinter, kTestKey, u"Answer")), "first");
  WriteFile(file, TestSetupData("second"));
  EXPECT_EQ(U8(query.GetValueByPrinter(kTestPrinter, kTestKey, u"Answer")), "second");
  EXPECT_EQ(U8(query.GetValueByDriver(kTestDriver, kTestKey, u"Answer")), "second");

  // Entries whose conditions all fail here: the key exists, the value does not.
  WriteFile(file, TestSetupData("never", ",BUILD32,WIN9X"));
  EXPECT_EQ(U8(query.GetValueByPrinter(kTestPrinter, kTestKey, u"Answer")), "");
  // No file at all.
  DeleteFileW(tq::AsWide(file.c_str()));
  EXPECT_EQ(U8(query.GetValueByPrinter(kTestPrinter, kTestKey, u"Answer")), "");

  WriteFile(file, TestSetupData("installed"));
  EXPECT_EQ(U8(query.GetValueByPrinter(kTestPrinter, kTestKey, u"Answer")), "installed");
}

}  // namespace
