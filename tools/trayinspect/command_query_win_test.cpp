// trayinspect query against a printer of the sample driver, run as a program under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/temp_folder_win.h"
#include "base/wide_text_win.h"
#include "kit_support_win.h"

namespace {

constexpr wchar_t kPrinter[] = L"KX Inspect Query Printer";
constexpr char kDriverKey[] = "Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver";

struct Outcome {
  int exitCode = -1;
  std::string out;
};

std::wstring Widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// Runs trayinspect with `arguments`, its standard output going to a file that is read back.
Outcome Inspect(const std::wstring& arguments) {
  const std::wstring outPath = std::wstring(tq::AsWide(tq::TempFolder())) + L"tq_inspect_query.out";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  Outcome outcome;
  if (out == INVALID_HANDLE_VALUE) {
    return outcome;
  }
  std::wstring line = L"\"" + Widen(TRAYINSPECT_PATH) + L"\" query " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    outcome.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  std::ifstream in(outPath.c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  outcome.out = text.str();
  // Console output ends its lines with CR LF on Windows.
  if (outcome.out.size() >= 2 && outcome.out.compare(outcome.out.size() - 2, 2, "\r\n") == 0) {
    outcome.out.erase(outcome.out.size() - 2, 1);
  }
  DeleteFileW(outPath.c_str());
  return outcome;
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
    const Outcome outcome = Inspect(c.arguments);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, c.out);
  }
  // The driver directory comes back with its backslashes escaped.
  const Outcome path = Inspect(L"--driver \"TOLVA KX Sample Driver\" \"" + key + L"\" TQLNCH");
  EXPECT_NE(path.out.find("\\\\3\\\\TQLAUNCH.EXE\"\n"), std::string::npos) << path.out;
}

TEST_F(QueryCommand, RefusesAnIncompleteCommandLine) {
  for (const wchar_t* arguments :
       {L"", L"--printer KX", L"--printer KX Software\\TOLVA", L"--model KX Software\\TOLVA V"}) {
    const Outcome outcome = Inspect(arguments);
    EXPECT_EQ(outcome.exitCode, 2) << std::string(arguments, arguments + wcslen(arguments));
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace
