// trayinspect query against a printer of the sample driver, run as a program under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/temp_folder_win.h"
#include "base/wide_text_win.h"
#include "kit_support_win.h"
#include "run_trayinspect_win_test.h"

namespace {

// Installs a printer through the kit, asks the query command for setup-data values by printer and
// by driver, and compares its exit code and exact output. The suite installs the printer once, and
// the tests only read from it. A question without an answer still succeeds with an empty JSON
// string, while a malformed command line must give 2 and print nothing on stdout.
constexpr wchar_t kPrinter[] = L"KX Inspect Query Printer";
constexpr char kDriverKey[] = "Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver";

// Widens char by char without decoding, which is right for ASCII text such as kDriverKey and for
// nothing beyond it.
std::wstring Widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

class QueryCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    ASSERT_TRUE(tqtest::RunKitInstall(std::wstring(L"printer \"") + kPrinter + L"\" LPT1:"));
  }
  static void TearDownTestSuite() {
    tqtest::RunKitInstall(std::wstring(L"remove \"") + kPrinter + L"\"");
  }
};

TEST_F(QueryCommand, PrintsTheAnswerAsAJsonString) {
  struct Case {
    std::wstring arguments;
    std::string out;
  };
  // The key path contains blanks, so the cases below put it in quotes to keep it one argument.
  const std::wstring key = Widen(kDriverKey);
  const Case cases[] = {
      {L"--printer \"" + std::wstring(kPrinter) + L"\" \"" + key + L"\" ModelID", "\"KX-1000\"\n"},
      {L"--driver \"TOLVA KX Sample Driver\" \"" + key + L"\\Menu\" 923",
       "\"%sTQDRVUPD.EXE /UPDATE /MODEL=KX\"\n"},
      // A number value and an unknown printer both answer empty text.
      {L"--printer \"" + std::wstring(kPrinter) + L"\" \"" + key + L"\" LauncherVersion", "\"\"\n"},
      {L"--printer \"KX Nobody\" \"" + key + L"\" ModelID", "\"\"\n"},
  };
  for (const Case& c : cases) {
    const trayinspect::Outcome outcome = trayinspect::RunTrayInspect(L"query " + c.arguments);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, c.out);
  }
  // The driver directory comes back with its backslashes escaped.
  const trayinspect::Outcome path = trayinspect::RunTrayInspect(
      L"query --driver \"TOLVA KX Sample Driver\" \"" + key + L"\" TQLNCH");
  // The search text includes the closing quote and the newline, so the answer must end with this
  // file name.
  EXPECT_NE(path.out.find("\\\\3\\\\TQLAUNCH.EXE\"\n"), std::string::npos) << path.out;
}

TEST_F(QueryCommand, RefusesAnIncompleteCommandLine) {
  // The first three have fewer than the four arguments needed; the last has four but begins with
  // an unknown option.
  for (const wchar_t* arguments :
       {L"", L"--printer KX", L"--printer KX Software\\TOLVA", L"--model KX Software\\TOLVA V"}) {
    const trayinspect::Outcome outcome =
        trayinspect::RunTrayInspect(std::wstring(L"query ") + arguments);
    EXPECT_EQ(outcome.exitCode, 2) << std::string(arguments, arguments + wcslen(arguments));
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace
