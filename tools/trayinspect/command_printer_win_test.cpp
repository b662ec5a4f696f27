// trayinspect printer, run as a process for printers of the sample driver that the kit's installer
// registered.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "base/temp_folder_win.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "driver/monitoring_targets_win.h"
#include "kit_support_win.h"
#include "run_trayinspect_win_test.h"

namespace {

// Installs a printer through the kit, runs the printer command on it and reads single fields out
// of the JSON it prints. Field and EndsWith do the reading and comparing, and the expected file
// paths are built from the installPath field, so they hold wherever the driver directory is. The
// tests share the installed printer but not the targets in the registry, which are cleared around
// each test.
constexpr wchar_t kPrinter[] = L"TQ Inspect Printer";
constexpr wchar_t kLocalTargets[] = L"Software\\TOLVA\\KVX3\\KVXData\\TVLTarget";

// The string value of KEY in the one-line JSON object, unescaped for backslashes and quotes only;
// "<absent>" when the key is not there.
std::string Field(const std::string& json, const std::string& key) {
  // The opening includes the quote that starts a string, so a key whose value is not a string also
  // gives "<absent>".
  const std::string opening = "\"" + key + "\":\"";
  const std::size_t start = json.find(opening);
  if (start == std::string::npos) {
    return "<absent>";
  }
  std::string value;
  for (std::size_t i = start + opening.size(); i < json.size() && json[i] != '"'; ++i) {
    // Skipping the backslash adds the character after it unchanged, so a doubled backslash becomes
    // one and an escaped quote does not end the loop.
    if (json[i] == '\\' && i + 1 < json.size()) {
      ++i;
    }
    value += json[i];
  }
  return value;
}

// The size test must come first: with a shorter text the subtraction would wrap and compare would
// throw.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class InspectPrinterTest : public ::testing::Test {
 protected:
  // The driver is installed before the printer that uses it; the tear-down removes the printer
  // alone.
  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"TQ Inspect Printer\" LPT1:"));
  }
  static void TearDownTestSuite() { tqtest::RunKitInstall(L"remove \"TQ Inspect Printer\""); }
  // Removes the current user's whole target tree, so that a target made by one test is not found
  // by the next. The tree may not exist yet, so the result is ignored.
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kLocalTargets); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kLocalTargets); }
};

TEST_F(InspectPrinterTest, ShowsWhatTheTrayWouldUseAndCreatesNoTarget) {
  const trayinspect::Outcome run =
      trayinspect::RunTrayInspect(L"printer \"" + std::wstring(kPrinter) + L"\"");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string& json = run.out;
  EXPECT_EQ(Field(json, "printer"), "TQ Inspect Printer");
  EXPECT_EQ(Field(json, "driver"), "TOLVA KX Sample Driver");
  EXPECT_EQ(Field(json, "port"), "LPT1:");
  EXPECT_EQ(Field(json, "model"), "KX-1000");
  const std::string installPath = Field(json, "installPath");
  EXPECT_TRUE(EndsWith(installPath, "\\3\\")) << installPath;
  // The directory comes without a closing backslash and the install path with one.
  EXPECT_EQ(Field(json, "driverDirectory") + "\\", installPath);
  EXPECT_EQ(Field(json, "setupDataFile"), installPath + "TQKXSETUP.INF");
  EXPECT_EQ(Field(json, "profile"), installPath + "TQKXPROF.DAT");
  EXPECT_EQ(Field(json, "bitmapModule"), installPath + "TQBMP.DLL");
  EXPECT_EQ(Field(json, "printerModule"), installPath + "TQPRN.DLL");
  EXPECT_EQ(Field(json, "addOnModule"), installPath + "TQADDON1.DLL");
  const std::string section = Field(json, "languageSection");
  // Any of three languages is accepted, and the one found names the resource module expected next.
  EXPECT_TRUE(section == "ENG" || section == "DEU" || section == "JPN") << section;
  EXPECT_EQ(Field(json, "resourceModule"), installPath + "TQRES" + section + ".DLL");
  EXPECT_EQ(Field(json, "mapFileName"), "KvxV5MapFile_Ink");
  EXPECT_EQ(Field(json, "targetKey"), "");
  EXPECT_NE(Field(json, "launcher"), "<absent>");

  tq::Text260 path;
  // A result of 0 means found, so any other value shows that the run above left no target behind.
  EXPECT_NE(FindTargetKey(u"TQ Inspect Printer", false, path), 0);
}

TEST_F(InspectPrinterTest, ShowsAnExistingTarget) {
  tq::Text260 created;
  // The target is created in lower case and looked up with kPrinter's capitals, so the match has
  // to ignore case.
  ASSERT_EQ(CreateTargetKey(u"tq inspect printer", false, created), 0);
  const trayinspect::Outcome run =
      trayinspect::RunTrayInspect(L"printer \"" + std::wstring(kPrinter) + L"\"");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(Field(run.out, "targetKey"), tq::ToUtf8(created.View()));
}

TEST_F(InspectPrinterTest, UnknownPrinterGivesEmptyFields) {
  const trayinspect::Outcome run =
      trayinspect::RunTrayInspect(L"printer \"TQ Printer Nobody Installed\"");
  ASSERT_EQ(run.exitCode, 0);
  for (const char* key :
       {"driver", "port", "model", "installPath", "profile", "languageSection", "resourceModule",
        "bitmapModule", "printerModule", "launcher", "addOnModule", "targetKey", "mapFileName"}) {
    // A key that is not printed would read "<absent>", so this also requires the listed keys to be
    // there with empty text.
    EXPECT_EQ(Field(run.out, key), "") << key;
  }
}

}  // namespace
