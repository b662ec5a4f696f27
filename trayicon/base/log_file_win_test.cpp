#include <windows.h>

#include "base/log_file_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "base/temp_folder_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "process_start_win.h"

namespace tq {
namespace {

constexpr wchar_t kKey[] = L"SOFTWARE\\TOLVA\\KVX3";
// The lock every writer of the log takes, in this process and in the other instances.
constexpr wchar_t kLogLock[] = L"Local\\TQTRAY.LOG";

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

// Every line of the log at PATH is whole, and WRITERS writers ("writer N line I") each wrote
// LINES lines.
void ExpectEveryLineWhole(const std::wstring& path, int writers, int lines) {
  std::istringstream contents(ReadAll(path));
  const std::regex expected(
      "[0-9A-F]{4,};[ 0-9]{5}:[0-5][0-9]\\.[0-9]{3}; writer ([0-9]) line ([0-9]+)\r");
  std::vector<std::vector<bool>> seen(writers, std::vector<bool>(lines, false));
  int whole = 0;
  int broken = 0;
  std::string line;
  while (std::getline(contents, line)) {
    std::smatch match;
    if (!std::regex_match(line, match, expected) || std::stoi(match[1]) >= writers ||
        std::stoi(match[2]) >= lines) {
      if (++broken <= 5) {
        ADD_FAILURE() << "a line written over: " << line;
      }
      continue;
    }
    seen[std::stoi(match[1])][std::stoi(match[2])] = true;
    ++whole;
  }
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(whole, writers * lines);
  for (int w = 0; w < writers; ++w) {
    EXPECT_EQ(std::count(seen[w].begin(), seen[w].end(), true), lines) << "writer " << w;
  }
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
  ExpectEveryLineWhole(path_, kThreads, kLines);
}

// The other instances write the same file: the lock is one of every writer on the machine's
// session, not of one process.
TEST_F(LogTest, WritersInOtherProcessesLoseNoLine) {
  SetSwitch(REG_DWORD, {1, 0, 0, 0});
  wchar_t writer[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"TQ_LOG_WRITER", writer, MAX_PATH), 0u)
      << "TQ_LOG_WRITER is not set";
  constexpr int kProcesses = 4;
  constexpr int kLines = 500;
  // Created held, so that all of them write at the same time.
  struct Writer {
    UniqueKernelHandle process;
    UniqueKernelHandle thread;
  };
  std::vector<Writer> writers;
  for (int p = 0; p < kProcesses; ++p) {
    const std::wstring line = L"\"" + std::wstring(writer) + L"\" \"" + path_ + L"\" \"writer " +
                              std::to_wstring(p) + L"\" " + std::to_wstring(kLines);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    DWORD error = 0;
    if (!tqtest::CreateProcessRetried(line, false, CREATE_SUSPENDED, startup, info, &error)) {
      // No writer is left held for ever.
      for (const Writer& held : writers) {
        TerminateProcess(held.process.Get(), 1);
      }
      FAIL() << "writer " << p << " did not start: " << error;
    }
    writers.push_back({UniqueKernelHandle(info.hProcess), UniqueKernelHandle(info.hThread)});
  }
  for (const Writer& started : writers) {
    ResumeThread(started.thread.Get());
  }
  for (const Writer& started : writers) {
    EXPECT_EQ(WaitForSingleObject(started.process.Get(), 120000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(started.process.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
  }
  ExpectEveryLineWhole(path_, kProcesses, kLines);
}

// A writer that ended in the middle of a line leaves the lock abandoned: the next writer owns it
// all the same, writes its line and gives the lock back for the writers after it.
TEST_F(LogTest, LockAbandonedByAWriterThatEndedIsTakenAndGivenBack) {
  SetSwitch(REG_DWORD, {1, 0, 0, 0});
  ASSERT_EQ(Init(), 1);
  std::thread([] {
    const HANDLE lock = CreateMutexW(nullptr, FALSE, kLogLock);
    WaitForSingleObject(lock, 0);
    CloseHandle(lock);
  }).join();

  EXPECT_EQ(LogWrite(u"after the abandoned lock"), 1);
  EXPECT_NE(ReadAll(path_).find("; after the abandoned lock\r\n"), std::string::npos);
  DWORD free = WAIT_FAILED;
  std::thread([&free] {
    const UniqueKernelHandle lock(OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, kLogLock));
    free = lock ? WaitForSingleObject(lock.Get(), 0) : WAIT_FAILED;
    if (free == WAIT_OBJECT_0) {
      ReleaseMutex(lock.Get());
    }
  }).join();
  EXPECT_EQ(free, static_cast<DWORD>(WAIT_OBJECT_0)) << "the writer kept the lock";
}

// A program that holds the lock and does not give it back delays a line, for a second, and loses
// none.
TEST_F(LogTest, LockThatIsNotGivenBackDelaysALineWithoutLosingIt) {
  SetSwitch(REG_DWORD, {1, 0, 0, 0});
  ASSERT_EQ(Init(), 1);
  const UniqueKernelHandle taken(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const UniqueKernelHandle giveBack(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread holder([&] {
    const UniqueKernelHandle lock(CreateMutexW(nullptr, FALSE, kLogLock));
    WaitForSingleObject(lock.Get(), 0);
    SetEvent(taken.Get());
    WaitForSingleObject(giveBack.Get(), 120000);
    ReleaseMutex(lock.Get());
  });
  ASSERT_EQ(WaitForSingleObject(taken.Get(), 10000), WAIT_OBJECT_0);

  const auto start = std::chrono::steady_clock::now();
  std::future<int> written =
      std::async(std::launch::async, [] { return LogWrite(u"past the held lock"); });
  const bool returned = written.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  SetEvent(giveBack.Get());
  holder.join();
  ASSERT_TRUE(returned) << "the line waited 30 s for a lock that was not given back";
  std::printf("[ figure   ] the line waited %lld ms for the held lock\n",
              static_cast<long long>(waited));
  EXPECT_EQ(written.get(), 1);
  EXPECT_NE(ReadAll(path_).find("; past the held lock\r\n"), std::string::npos);
}

TEST(LogPath, TempDirectoryOrRootFallback) {
  // The test's own temporary directory comes back whatever the outcome.
  struct SavedTmp {
    SavedTmp() { GetEnvironmentVariableW(L"TMP", value, MAX_PATH); }
    ~SavedTmp() { SetEnvironmentVariableW(L"TMP", value); }
    wchar_t value[MAX_PATH] = {};
  } saved;

  EXPECT_EQ(ChooseLogPath().View(), TempFolder() + u"TQTRAY.LOG");

  // A temporary directory of 251 characters leaves no room for the file name.
  std::wstring longDir = L"C:\\" + std::wstring(247, L'd') + L"\\";
  ASSERT_EQ(longDir.size(), 251u);
  SetEnvironmentVariableW(L"TMP", longDir.c_str());
  EXPECT_EQ(ChooseLogPath().View(), u"C:\\TQTRAY.LOG");

  // One character less fits exactly: 250 + 10 = 260 would not, 249 + 10 = 259 does.
  longDir = L"C:\\" + std::wstring(245, L'd') + L"\\";
  SetEnvironmentVariableW(L"TMP", longDir.c_str());
  EXPECT_EQ(ChooseLogPath().View(), std::u16string(AsU16(longDir.c_str())) + u"TQTRAY.LOG");
}

}  // namespace
}  // namespace tq
