// trayinspect check under Wine: an installed printer of the sample driver, read with its modules,
// and a copy of the built package whose printer module lacks its export.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kit_support_win.h"
#include "run_trayinspect_win_test.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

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

TEST_F(CheckWinTest, AModuleWithoutTheExportTheTrayCallsIsAnError) {
  // A copy of the built package whose printer module is the utility module.
  const std::filesystem::path package = tqtest::KitDir();
  wchar_t temp[MAX_PATH] = {};
  ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  const std::filesystem::path copy = std::filesystem::path(temp) / L"tq_check_copy";
  std::filesystem::remove_all(copy);
  std::filesystem::copy(package, copy);
  ASSERT_TRUE(CopyFileW((copy / L"TQUTIL.DLL").c_str(), (copy / L"TQPRN.DLL").c_str(), FALSE));

  const trayinspect::Outcome outcome = trayinspect::RunTrayInspect(
      L"check --setup-data \"" + (copy / L"TQKXSETUP.INF").wstring() + L"\"");
  EXPECT_EQ(outcome.exitCode, 1) << outcome.out << outcome.err;
  const std::vector<std::string> lines = Lines(outcome.out);
  EXPECT_TRUE(AnyLineHas(lines, "TQPRN.DLL: error: does not export PrSetRegDefaultValue"))
      << outcome.out;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("1 error, ", 0), 0u) << lines.back();
  std::filesystem::remove_all(copy);
}

}  // namespace
