// trayinspect check under Wine: an installed printer of the sample driver, read with its modules,
// and copies of the built package with one module swapped for another.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kit_support_win.h"
#include "run_trayinspect_win_test.h"

namespace {

using trayinspect::Lines;

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

class CheckWinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"TQ Check Printer\" LPT1:"));
  }
};

TEST_F(CheckWinTest, TheKitPrinterChecksWithoutErrorsAndItsDeliberateQuirksShow) {
  const trayinspect::Outcome outcome = trayinspect::RunTrayInspect(L"check \"TQ Check Printer\"");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
  const std::vector<std::string> lines = Lines(outcome.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("0 errors, ", 0), 0u) << lines.back();
  EXPECT_FALSE(AnyLineHas(lines, ": error: ")) << outcome.out;
  // The setup data's line of each entry the kit gives a quirk on purpose, read from its modules.
  EXPECT_TRUE(AnyLineHas(lines, "TQKXSETUP.INF:159: warning: entry 930: utility number 6"))
      << outcome.out;
  EXPECT_TRUE(AnyLineHas(lines, "TQKXSETUP.INF:161: warning: entry 931 has no text (string 931"))
      << outcome.out;
  EXPECT_TRUE(AnyLineHas(lines, "entry 921 has no bitmap 921")) << outcome.out;
  EXPECT_TRUE(AnyLineHas(lines, "TQKXPROF.DAT:32: warning: language \"FRA\"")) << outcome.out;

  const trayinspect::Outcome json =
      trayinspect::RunTrayInspect(L"check \"TQ Check Printer\" --json");
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_NE(json.out.find("\"errors\":0,"), std::string::npos) << json.out;
}

TEST_F(CheckWinTest, AModuleSwappedForAnotherGivesTheFindingsOfWhatItLacks) {
  // Copies of the built package, each with one module replaced by another of the package.
  struct Case {
    const wchar_t* module;
    const wchar_t* replacement;
    const char* finding;  // the start of each finding's text after the file
    std::size_t count;    // how many findings say so
    int exitCode;
  };
  const Case cases[] = {
      {L"TQPRN.DLL", L"TQUTIL.DLL", "TQPRN.DLL: error: does not export PrSetRegDefaultValue", 1, 1},
      {L"TQUTIL.DLL", L"TQPRN.DLL", "TQUTIL.DLL: error: does not export Ut", 4, 1},
      {L"TQBMP.DLL", L"TQPRN.DLL", "TQBMP.DLL: warning: has no icon 70", 3, 0},
      {L"TQRESENG.DLL", L"TQBMP.DLL", "TQRESENG.DLL: error: has no menu 801", 1, 1},
  };
  wchar_t temp[MAX_PATH] = {};
  ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finding);
    const std::filesystem::path copy = std::filesystem::path(temp) / L"tq_check_copy";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(tqtest::KitDir(), copy);
    ASSERT_TRUE(CopyFileW((copy / c.replacement).c_str(), (copy / c.module).c_str(), FALSE));

    const trayinspect::Outcome outcome = trayinspect::RunTrayInspect(
        L"check --setup-data \"" + (copy / L"TQKXSETUP.INF").wstring() + L"\"");
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.out << outcome.err;
    std::size_t count = 0;
    for (const std::string& line : Lines(outcome.out)) {
      const std::size_t at = line.find(c.finding);
      count += at != std::string::npos && at > 0 && line[at - 1] == '\\' ? 1 : 0;
    }
    EXPECT_EQ(count, c.count) << outcome.out;
    std::filesystem::remove_all(copy);
  }
}

}  // namespace
