/*
 * Tests the log file end to end: the registry switch, the line format on disk, appending across
 * runs, concurrent writers and the choice of the path. The fixture works on the value that LogInit
 * reads for the current user and on a log file of its own, and clears both around each test. Tests
 * therefore set the switch first, then call Init, then write through the public writers and read
 * the file back as raw bytes.
 */
#include <windows.h>

#include "base/log_file_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "base/temp_folder_win.h"
#include "base/wide_text_win.h"

namespace tq {
namespace {

constexpr wchar_t kKey[] = L"SOFTWARE\\TOLVA\\KVX3";

std::wstring TempLogPath() {
  return std::wstring(AsWide(TempFolder())) + L"tq_log_test.log";
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Stores the bytes under any registry type, so that a test can pair a type with data of an unusual
// size. A failed ASSERT here ends only this helper, not the test that called it.
void SetSwitch(DWORD type, const std::vector<BYTE>& data) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, L"TQDBG", 0, type, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
}

// Deletes the value and leaves the key. The result is ignored, since the value may already be
// absent.
void RemoveSwitch() {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"TQDBG");
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = TempLogPath();
    DeleteFileW(path_.c_str());
    // Takes out a sink that an earlier test may have left installed, so that each test starts with
    // the log off.
    LogReset();
  }
  void TearDown() override {
    RemoveSwitch();
    LogReset();
    DeleteFileW(path_.c_str());
  }
  int Init() { return LogInit(AsU16(path_.c_str())); }
  std::wstring path_;
};

TEST_F(LogTest, SwitchValues) {
  struct Case {
    const char* name;
    bool present;
    DWORD type;
    std::vector<BYTE> data;
    int enabled;
  };
  // The string case holds the four bytes of L"1" with its terminator, which read as the number
  // 0x31 and so switch the log on. The binary case is not zero but longer than four bytes, so it
  // leaves the log off.
  const Case cases[] = {
      {"missing", false, 0, {}, 0},
      {"dword 0", true, REG_DWORD, {0, 0, 0, 0}, 0},
      {"dword 1", true, REG_DWORD, {1, 0, 0, 0}, 1},
      {"one-character string", true, REG_SZ, {'1', 0, 0, 0}, 1},
      {"eight-byte binary", true, REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the value of the case before would still be there, and a case with `present`
    // false would not test a missing value.
    RemoveSwitch();
    if (c.present) {
      SetSwitch(c.type, c.data);
    }
    LogReset();
    EXPECT_EQ(Init(), c.enabled);
    EXPECT_EQ(LogWrite(u"line"), c.enabled);
    // The file appears with the first written line, so while the log is off there must be none. It
    // is deleted after each case to keep this check meaningful for the next.
    EXPECT_EQ(GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES, c.enabled == 1);
    DeleteFileW(path_.c_str());
  }
}

TEST_F(LogTest, LineFormatWithCrLfAndProcessId) {
  SetSwitch(REG_DWORD, {1, 0, 0, 0});
  ASSERT_EQ(Init(), 1);
  EXPECT_EQ(LogWrite(u"***** LOG START ******"), 1);
  EXPECT_EQ(LogWriteStr(u"CMainFrame::OnUniAux", u"port name"), 1);
  // Only the low 32 bits are printed, as a signed number: 0xFFFFFFFF gives the -1 expected below.
  EXPECT_EQ(LogWriteInt(u"hWnd", 0x00000001FFFFFFFFLL), 1);
  // These three calls must leave no trace: the pattern below has to match the whole file, so a
  // fourth line would fail it.
  EXPECT_EQ(LogWriteStr(u"label", nullptr), 0);
  EXPECT_EQ(LogWriteInt(nullptr, 1), 0);
  EXPECT_EQ(LogWrite(nullptr), 0);

  char pid[16];
  snprintf(pid, sizeof pid, "%04lX", GetCurrentProcessId());
  // The minutes are padded with blanks to five places, and a 32-bit tick count gives at most 71582
  // minutes, so the field is exactly five characters wide.
  const std::string time = "[ 0-9]{5}:[0-5][0-9]\\.[0-9]{3}; ";
  const std::regex expected(std::string(pid) + ";" + time + "\\*\\*\\*\\*\\* LOG START \\*{6}\r\n" +
                            pid + ";" + time + "CMainFrame::OnUniAux : port name\r\n" + pid + ";" +
                            time + "hWnd : -1\r\n");
  const std::string contents = ReadAll(path_);
  EXPECT_TRUE(std::regex_match(contents, expected)) << contents;
}

TEST_F(LogTest, LinesOfEarlierRunsStay) {
  SetSwitch(REG_DWORD, {1, 0, 0, 0});
  ASSERT_EQ(Init(), 1);
  LogWrite(u"first");
  // Resetting and initialising again stands in for a second run of the program on the same file.
  LogReset();
  ASSERT_EQ(Init(), 1);
  LogWrite(u"second");
  const std::string contents = ReadAll(path_);
  EXPECT_NE(contents.find("first\r\n"), std::string::npos);
  EXPECT_NE(contents.find("second\r\n"), std::string::npos);
}

// Writers append by moving to the end and writing there; two writers in between would write over
// each other's line. Every line of every thread must arrive whole.
TEST_F(LogTest, ConcurrentWritersLoseNoLine) {
  SetSwitch(REG_DWORD, {1, 0, 0, 0});
  ASSERT_EQ(Init(), 1);
  constexpr int kThreads = 4;
  constexpr int kLines = 1000;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop changes it while the threads that are already
    // started run.
    writers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        const std::wstring text = L"writer " + std::to_wstring(t) + L" line " + std::to_wstring(i);
        LogWrite(AsU16(text.c_str()));
      }
    });
  }
  for (std::thread& writer : writers) {
    writer.join();
  }

  std::istringstream lines(ReadAll(path_));
  // The file is read in binary and getline removes only the LF, so the CR is still at the end of
  // each line. The pattern takes a writer number of one digit, which limits kThreads to 10.
  const std::regex expected(
      "[0-9A-F]{4,};[ 0-9]{5}:[0-5][0-9]\\.[0-9]{3}; writer ([0-9]) line ([0-9]+)\r");
  // The flags find a missing line and the count finds an extra one: 4000 whole lines with all 4 x
  // 1000 flags set means that each line arrived exactly once.
  std::vector<std::vector<bool>> seen(kThreads, std::vector<bool>(kLines, false));
  int whole = 0;
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, expected)) << line;
    seen[std::stoi(match[1])][std::stoi(match[2])] = true;
    ++whole;
  }
  EXPECT_EQ(whole, kThreads * kLines);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(std::count(seen[t].begin(), seen[t].end(), true), kLines) << "writer " << t;
  }
}

TEST(LogPath, TempDirectoryOrRootFallback) {
  // The environment belongs to the whole process, so TMP is kept here and put back at the end for
  // the tests that follow.
  wchar_t saved[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);

  EXPECT_EQ(ChooseLogPath().View(), TempFolder() + u"TQTRAY.LOG");

  // A temporary directory of 251 characters leaves no room for the file name.
  std::wstring longDir = L"C:\\" + std::wstring(247, L'd') + L"\\";
  // 3 + 247 + 1 = 251 characters; with the 10 of the file name that makes 261, over the 259 a
  // Text260 can hold.
  ASSERT_EQ(longDir.size(), 251u);
  SetEnvironmentVariableW(L"TMP", longDir.c_str());
  EXPECT_EQ(ChooseLogPath().View(), u"C:\\TQTRAY.LOG");

  // One character less fits exactly: 250 + 10 = 260 would not, 249 + 10 = 259 does.
  longDir = L"C:\\" + std::wstring(245, L'd') + L"\\";
  SetEnvironmentVariableW(L"TMP", longDir.c_str());
  EXPECT_EQ(ChooseLogPath().View(), std::u16string(AsU16(longDir.c_str())) + u"TQTRAY.LOG");

  SetEnvironmentVariableW(L"TMP", saved);
}

}  // namespace
}  // namespace tq
