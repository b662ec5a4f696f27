#include <windows.h>

#include "driver/profile_locations.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "planted_files_win.h"
#include "test_driver_win.h"
#include "test_text.h"

namespace {

using tqtest::Narrow;

constexpr wchar_t kDriver[] = L"TQ Profile Test Driver";
constexpr char16_t kDriver16[] = u"TQ Profile Test Driver";
constexpr wchar_t kPrinter[] = L"TQ Profile Test Printer";
constexpr char16_t kPrinter16[] = u"TQ Profile Test Printer";
constexpr char16_t kModel[] = u"TM-100";

// One value of the test driver's setup data: the driver key's value NAME, or (PROFILE_KEY) the
// profile key's value NAME, with the quoted text DATA.
struct SetupValue {
  // Chooses the tag of the written line: true gives PRF, false gives DRV. The REGPATH lines in
  // WriteSetupData bind each tag to its registry key.
  bool profileKey;
  std::string name;
  std::string data;
};

SetupValue DriverValue(std::string name, std::string data) {
  return {false, std::move(name), std::move(data)};
}
SetupValue ProfileKeyValue(std::string name, std::string data) {
  return {true, std::move(name), std::move(data)};
}

// The test driver and its printer; every case writes the driver's setup-data file anew and works
// in a scratch folder of its own (the install directory unless a case says otherwise).
class ProfileLocationsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The INF name given here has to match the file that WriteSetupData writes; change the two
    // together.
    ASSERT_TRUE(tqtest::InstallTestDriver(kDriver, L"TQPL", "SADatI=TQPLSETUP.INF\r\n"));
    ASSERT_TRUE(tqtest::AddTestPrinter(kPrinter, kDriver, L"LPT1:"));
  }
  static void TearDownTestSuite() {
    // The printer goes first: the spooler does not remove a driver that a printer still uses.
    tqtest::DeleteTestPrinter(kPrinter);
    tqtest::RemoveTestDriver(kDriver);
  }
  void SetUp() override {
    dir_ = tqtest::MakeScratchDirectory(L"tqprofile");
    driverDir_ = tqtest::InstalledDriverDirectory(kDriver);
    // A fatal failure here keeps the test body from running. With an empty directory,
    // WriteSetupData would aim at \TQPLSETUP.INF in the root of the current drive.
    ASSERT_FALSE(driverDir_.empty());
  }

  // Replaces the whole file, so no value of an earlier row lingers. DriverValue("Profile",
  // "C:\t\P.DAT") becomes the line REGENTER=DRV,"Profile","C:\t\P.DAT". The closing assertion
  // leaves only this helper when it fails; the calling test records the failure and goes on.
  void WriteSetupData(const std::vector<SetupValue>& values) {
    std::string text = "[Install]\r\n";
    text += "REGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\" + Narrow(kDriver) +
            "\"\r\n";
    text += "REGPATH=PRF,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Profile\"\r\n";
    // Entered even when VALUES is empty; the model test relies on that.
    text += "REGENTER=DRV,\"ModelID\",\"" + Narrow(kModel) + "\"\r\n";
    for (const SetupValue& value : values) {
      text += std::string("REGENTER=") + (value.profileKey ? "PRF" : "DRV") + ",\"" + value.name +
              "\",\"" + value.data + "\"\r\n";
    }
    ASSERT_TRUE(tqtest::WriteFileBytes(driverDir_ + L"\\TQPLSETUP.INF", text));
  }
  void WriteFile(const std::wstring& name, const std::string& text = "x") {
    ASSERT_TRUE(tqtest::WriteFileBytes(dir_ + L"\\" + name, text));
  }
  std::string Dir() const { return Narrow(dir_); }
  std::string InDir(const char* name) const { return Dir() + "\\" + name; }

  std::wstring dir_;
  std::wstring driverDir_;
};

// A stored folder with or without its final backslash gives the same answer, the folder with
// exactly one backslash. Each failing row must give 0 and an empty text.
TEST_F(ProfileLocationsTest, InstallPathEndsInOneBackslashAndMustExist) {
  const struct {
    std::string value;  // "" leaves "InstallPath" out
    std::u16string_view model;
    bool found;
  } cases[] = {
      {Dir(), kModel, true},
      {Dir() + "\\", kModel, true},
      {Dir() + "\\no such folder", kModel, false},
      {"", kModel, false},
      {Dir(), u"", false},  // the model takes no part in the question, yet is required
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " model " + Narrow(c.model));
    // An empty string leaves the value out of the file altogether instead of entering it with
    // empty data.
    WriteSetupData(c.value.empty() ? std::vector<SetupValue>{}
                                   : std::vector<SetupValue>{DriverValue("InstallPath", c.value)});
    tq::Text260 path;
    EXPECT_EQ(GetInstallPath(tqtest::RealProfileSources(), kDriver16, c.model, kPrinter16, path),
              c.found ? 1 : 0);
    EXPECT_EQ(Narrow(path.View()), c.found ? Dir() + "\\" : "");
  }
}

TEST_F(ProfileLocationsTest, LauncherFallsBackToTheDefaultNameInTheInstallDirectory) {
  CreateDirectoryW((dir_ + L"\\elsewhere").c_str(), nullptr);
  WriteFile(L"elsewhere\\LAUNCH2.EXE");
  // A launcher named relatively is there in the current directory, yet counts as missing.
  tqtest::PlantedFiles planted;
  ASSERT_TRUE(planted.Plant(dir_ + L"\\elsewhere\\LAUNCH2.EXE", L"LAUNCH2.EXE"));
  const struct {
    const char* label;
    std::vector<SetupValue> values;
    bool defaultPresent;
    std::u16string_view defaultName;
    std::string expected;
  } cases[] = {
      {"TQLNCH names an existing file",
       {DriverValue("InstallPath", Dir()), DriverValue("TQLNCH", InDir("elsewhere\\LAUNCH2.EXE"))},
       true,
       u"TQLAUNCH.EXE",
       InDir("elsewhere\\LAUNCH2.EXE")},
      {"TQLNCH names a missing file",
       {DriverValue("InstallPath", Dir()), DriverValue("TQLNCH", InDir("MISSING.EXE"))},
       true,
       u"TQLAUNCH.EXE",
       InDir("TQLAUNCH.EXE")},
      {"no TQLNCH",
       {DriverValue("InstallPath", Dir())},
       true,
       u"TQLAUNCH.EXE",
       InDir("TQLAUNCH.EXE")},
      {"TQLNCH names a file of the current directory",
       {DriverValue("InstallPath", Dir()), DriverValue("TQLNCH", "LAUNCH2.EXE")},
       true,
       u"TQLAUNCH.EXE",
       InDir("TQLAUNCH.EXE")},
      {"TQLNCH names a file of the current directory, no default",
       {DriverValue("InstallPath", Dir()), DriverValue("TQLNCH", ".\\LAUNCH2.EXE")},
       false,
       u"TQLAUNCH.EXE",
       ""},
      {"default missing too",
       {DriverValue("InstallPath", Dir()), DriverValue("TQLNCH", InDir("MISSING.EXE"))},
       false,
       u"TQLAUNCH.EXE",
       ""},
      {"no default name", {DriverValue("InstallPath", Dir())}, true, u"", ""},
      {"no install directory", {}, true, u"TQLAUNCH.EXE", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.defaultPresent) {
      WriteFile(L"TQLAUNCH.EXE");
    } else {
      DeleteFileW((dir_ + L"\\TQLAUNCH.EXE").c_str());
    }
    WriteSetupData(c.values);
    tq::Text260 path;
    EXPECT_EQ(FindDriverFile(tqtest::RealProfileSources(), u"TQLNCH", c.defaultName, kDriver16,
                             kModel, kPrinter16, path),
              c.expected.empty() ? 0 : 1);
    EXPECT_EQ(Narrow(path.View()), c.expected);
  }
}

TEST_F(ProfileLocationsTest, ProfileComesFromTheDriverKeyElseTheProfileKey) {
  WriteFile(L"PROFILE.DAT");
  WriteFile(L"TQPROF.DAT");  // an install directory alone never yields a profile
  // Only the driver key's Profile is tested for existence. In the second row neither file exists,
  // and the profile key's path is still returned with 1. The profile key's value is named after
  // the model, so an entry for TM-200 does not answer for TM-100, and an empty model yields
  // nothing even where Profile names an existing file.
  const struct {
    const char* label;
    std::vector<SetupValue> values;
    std::u16string_view model;
    std::string expected;
  } cases[] = {
      {"existing Profile",
       {DriverValue("InstallPath", Dir()), DriverValue("Profile", InDir("PROFILE.DAT")),
        ProfileKeyValue("TM-100", InDir("OTHER.DAT"))},
       kModel,
       InDir("PROFILE.DAT")},
      {"missing Profile, profile key names a missing file too",
       {DriverValue("InstallPath", Dir()), DriverValue("Profile", InDir("MISSING.DAT")),
        ProfileKeyValue("TM-100", InDir("ALSOMISSING.DAT"))},
       kModel,
       InDir("ALSOMISSING.DAT")},
      {"profile key of another model",
       {DriverValue("InstallPath", Dir()), ProfileKeyValue("TM-200", InDir("PROFILE.DAT"))},
       kModel,
       ""},
      {"no model", {DriverValue("Profile", InDir("PROFILE.DAT"))}, u"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteSetupData(c.values);
    tq::Text260 path;
    EXPECT_EQ(GetDatPath(tqtest::RealProfileSources(), kDriver16, c.model, kPrinter16, path),
              c.expected.empty() ? 0 : 1);
    EXPECT_EQ(Narrow(path.View()), c.expected);
  }
}

TEST_F(ProfileLocationsTest, ModulePathIsTheInstallDirectoryOrAPeriodBeforeTheProfileValue) {
  // The limits follow from a buffer of 260 with one place for the NUL. A period and 258 characters
  // make 259, which just fits. A value read as 259 characters fills the buffer and looks the same
  // as a longer one that was cut, so it is refused.
  const std::string name258(258, 'N');
  const std::string name259(259, 'N');
  const struct {
    const char* label;
    bool installDirectory;
    std::string prnDll;  // "" leaves it out
    // Without an install directory a period is put straight before the value and no backslash is
    // added, so TQPRN.DLL turns into .TQPRN.DLL.
    std::string expected;
  } cases[] = {
      {"install directory", true, "TQPRN.DLL", InDir("TQPRN.DLL")},
      {"no install directory, leading backslash", false, "\\TQPRN.DLL", ".\\TQPRN.DLL"},
      {"no install directory, bare name", false, "TQPRN.DLL", ".TQPRN.DLL"},
      {"no PrnDll", true, "", ""},
      {"258 characters fit after the period", false, name258, "." + name258},
      {"259 characters may have been cut", false, name259, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // BmpDll keeps the model's section filled in the row that leaves PrnDll out, so that row tests
    // a missing key and not a missing section.
    std::string profile = "[TM-100]\r\nBmpDll=TQBMP.DLL\r\n";
    if (!c.prnDll.empty()) {
      profile += "PrnDll=" + c.prnDll + "\r\n";
    }
    WriteFile(L"PROFILE.DAT", profile);
    // The folder "gone" is never created, so the install directory is not found although the value
    // is entered. The profile is still reached, because its value is a full path.
    WriteSetupData({DriverValue("InstallPath", c.installDirectory ? Dir() : InDir("gone")),
                    DriverValue("Profile", InDir("PROFILE.DAT"))});
    tq::Text260 path;
    // The module file itself is never written in this test; a result of 1 means that a path was
    // formed, not that the module exists.
    EXPECT_EQ(GetPrnDllPath(tqtest::RealProfileSources(), kDriver16, kModel, kPrinter16, path),
              c.expected.empty() ? 0 : 1);
    EXPECT_EQ(Narrow(path.View()), c.expected);
  }
}

TEST_F(ProfileLocationsTest, BitmapAndResourceModulesFollowTheSameAlgorithm) {
  // BmpDll is read from the model's section, while ResDll stands in the section ENG, whose name is
  // listed under Language.
  WriteFile(L"PROFILE.DAT",
            "[TM-100]\r\nBmpDll=TQBMP.DLL\r\n[Language]\r\nENG=09,01\r\n[ENG]\r\n"
            "ResDll=TQTRES.DLL\r\n");
  WriteFile(L"TQTRES.DLL");  // the resource module must be present beside the profile
  WriteSetupData({DriverValue("InstallPath", Dir()), DriverValue("Profile", InDir("PROFILE.DAT"))});
  tq::Text260 path;
  // TQBMP.DLL is not on disk: unlike the resource module, the bitmap module is not tested for
  // presence.
  EXPECT_EQ(GetBmpDllPath(tqtest::RealProfileSources(), kDriver16, kModel, kPrinter16, path), 1);
  EXPECT_EQ(Narrow(path.View()), InDir("TQBMP.DLL"));
  EXPECT_EQ(GetResDllPath(tqtest::RealProfileSources(), kDriver16, kModel, kPrinter16, path), 1);
  EXPECT_EQ(Narrow(path.View()), InDir("TQTRES.DLL"));

  // Without InstallPath the answer takes the period form, yet the presence check still passes,
  // because TQTRES.DLL lies in the profile's folder.
  WriteSetupData({DriverValue("Profile", InDir("PROFILE.DAT"))});
  EXPECT_EQ(GetResDllPath(tqtest::RealProfileSources(), kDriver16, kModel, kPrinter16, path), 1);
  EXPECT_EQ(Narrow(path.View()), ".TQTRES.DLL");

  // Nothing but the file changes here, so the drop from 1 to 0 comes from the presence check
  // alone.
  DeleteFileW((dir_ + L"\\TQTRES.DLL").c_str());
  EXPECT_EQ(GetResDllPath(tqtest::RealProfileSources(), kDriver16, kModel, kPrinter16, path), 0);
  EXPECT_EQ(Narrow(path.View()), "");
}

TEST_F(ProfileLocationsTest, PrinterNameChoosesThePrinterWayElseTheDriverWayIsUsed) {
  WriteSetupData({DriverValue("InstallPath", Dir())});
  // The driver way needs the installed driver's exact name; the printer way finds the driver
  // through the printer, and the key path of the question ignores letter case.
  const struct {
    std::u16string_view driver;
    std::u16string_view printer;
    bool found;
  } cases[] = {
      {kDriver16, kPrinter16, true},
      {u"tq profile test DRIVER", kPrinter16, true},
      {kDriver16, u"", true},
      {u"tq profile test DRIVER", u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.driver) + " / " + Narrow(c.printer));
    tq::Text260 text;
    EXPECT_EQ(GetDriverRegString(tqtest::RealProfileSources(), u"InstallPath", c.driver, kModel,
                                 c.printer, text),
              c.found ? 1 : 0);
    // The value comes back as it was stored; the final backslash is added by GetInstallPath, not
    // by this question.
    EXPECT_EQ(Narrow(text.View()), c.found ? Dir() : "");
  }
}

TEST_F(ProfileLocationsTest, ModelIdIsAskedByPrinterOnly) {
  WriteSetupData({});
  tq::Text260 model;
  EXPECT_EQ(GetModelID(tqtest::RealProfileSources(), kPrinter16, kDriver16, model), 1);
  EXPECT_EQ(Narrow(model.View()), Narrow(kModel));
  // Old text is put in so that the empty result below proves the output was cleared.
  model.Assign(u"stale");
  // Without a printer name the call still returns 1 and leaves the text empty, even though a
  // driver name is given. A caller has to look at the text to know whether there is a model.
  EXPECT_EQ(GetModelID(tqtest::RealProfileSources(), u"", kDriver16, model), 1);
  EXPECT_EQ(Narrow(model.View()), "");
}

}  // namespace
