// trayinspect check under Wine: an installed printer of the sample driver, read with its modules,
// and copies of the built package with one module swapped for another.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kit_support_win.h"
#include "planted_files_win.h"
#include "run_trayinspect_win_test.h"
#include "test_text.h"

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

// Replaces the one occurrence of FROM in the file.
bool EditFile(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t at = text.find(from);
  if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) {
    return false;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text.replace(at, from.size(), to);
  return true;
}

TEST_F(CheckWinTest, AModuleSwappedForAnotherOrNamedRelativelyGivesItsFindings) {
  // Copies of the built package, each with one module replaced by another of the package, or with
  // one path of the setup data made relative. The check runs in a folder that holds the file the
  // relative path names, as a module or program search would find it.
  struct Case {
    const wchar_t* module;  // null: the setup data is edited instead
    const wchar_t* replacement;
    const char* finding;  // the start of each finding's text after the file's folder
    std::size_t count;    // how many findings say so
    int exitCode;
    const char* from = nullptr;
    const char* to = nullptr;
    const wchar_t* planted = nullptr;  // the file of the package put in the current directory
  };
  const Case cases[] = {
      {L"TQPRN.DLL", L"TQUTIL.DLL", "TQPRN.DLL: error: does not export PrSetRegDefaultValue", 1, 1},
      {L"TQUTIL.DLL", L"TQPRN.DLL", "TQUTIL.DLL: error: does not export Ut", 4, 1},
      {L"TQBMP.DLL", L"TQPRN.DLL", "TQBMP.DLL: warning: has no icon 70", 3, 0},
      {L"TQRESENG.DLL", L"TQBMP.DLL", "TQRESENG.DLL: error: has no menu 801", 1, 1},
      {nullptr, nullptr,
       "TQKXSETUP.INF:151: error: entry 925: the utility module \"TQUTIL.DLL\" is not an absolute "
       "path",
       1, 1, "DRIVERDIR+\"\\TQUTIL.DLL /U2\"", "\"TQUTIL.DLL /U2\"", L"TQUTIL.DLL"},
      {nullptr, nullptr,
       "TQKXSETUP.INF:143: error: entry 921: the program \"TQCOMP.EXE\" (the parameter up to its "
       "first blank) is not an absolute path",
       1, 1, "\"921\",DRIVERDIR+\"\\TQCOMP.EXE\"", "\"921\",\"TQCOMP.EXE\"", L"TQCOMP.EXE"},
      {nullptr, nullptr,
       "TQKXSETUP.INF:86: warning: \"TQLNCH\" names \"TQLAUNCH.EXE\", which is not an absolute "
       "path",
       1, 0, "\"TQLNCH\",DRIVERDIR+\"\\TQLAUNCH.EXE\"", "\"TQLNCH\",\"TQLAUNCH.EXE\"",
       L"TQLAUNCH.EXE"},
  };
  wchar_t temp[MAX_PATH] = {};
  ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finding);
    const std::filesystem::path copy = std::filesystem::path(temp) / L"tq_check_copy";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(tqtest::KitDir(), copy);
    if (c.module != nullptr) {
      ASSERT_TRUE(CopyFileW((copy / c.replacement).c_str(), (copy / c.module).c_str(), FALSE));
    } else {
      ASSERT_TRUE(EditFile(copy / L"TQKXSETUP.INF", c.from, c.to));
    }
    tqtest::PlantedFiles planted;
    if (c.planted != nullptr) {
      ASSERT_TRUE(planted.Plant((copy / c.planted).wstring(), c.planted));
    }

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

TEST_F(CheckWinTest, APackageNamedRelativelyOnTheCommandLineIsCheckedWhereItLies) {
  // Its driver directory is the folder's full path, as the spooler gives an installed driver's.
  tqtest::PlantedFiles planted;
  const std::filesystem::path copy = std::filesystem::path(planted.CurrentDir()) / L"pkg";
  std::filesystem::copy(tqtest::KitDir(), copy);
  const trayinspect::Outcome outcome =
      trayinspect::RunTrayInspect(L"check --setup-data pkg\\TQKXSETUP.INF");
  std::filesystem::remove_all(copy);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
  const std::vector<std::string> lines = Lines(outcome.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("0 errors, ", 0), 0u) << lines.back();
  const std::string folder = tqtest::Narrow(copy.wstring()) + "\\TQKXSETUP.INF:";
  EXPECT_TRUE(AnyLineHas(lines, folder)) << outcome.out;
}

}  // namespace
