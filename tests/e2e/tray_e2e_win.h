// What the end-to-end tests of running instances share beyond the instance helpers
// (e2e_instance_win.h): the kit's installer as a process, printers of the sample driver, the
// printers' autostarts and monitoring targets, and the fixture that every such test starts from.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/fixed_text.h"
#include "base/log_file_win.h"
#include "base/text_util.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "driver/monitoring_targets_win.h"
#include "e2e_instance_win.h"
#include "e2e_process_win.h"
#include "e2e_run_key_win.h"
#include "instance_table_read_win.h"
#include "e2e_tray_win.h"
#include "e2e_wait.h"
#include "e2e_window_win.h"
#include "frame/instance_table_win.h"
#include "frame/main_frame_win.h"
#include "kit_record_win.h"
#include "kit_support_win.h"
#include "watch/run_entry.h"
#include "process_start_win.h"
#include "test_text.h"

namespace tqe2e {

using tqtest::Narrow;

inline constexpr wchar_t kKvxKey[] = L"SOFTWARE\\TOLVA\\KVX3";

// The sample driver's menu entry of the nozzle check (TQUTIL.DLL /U1).
inline constexpr WPARAM kNozzleCheckCommand = 924;
// How long the end of a watched instance is waited for: a busy machine stretches every step many
// times over. The figures the tests print say how long it took.
inline constexpr DWORD kWatchEndMs = 60000;

// Keeps the kit's utility functions waiting (they wait while its named event exists and is not
// set) until Release. Under Wine, closing the process handles that starting the Linux side's
// shell hands back may close other handles of this process: the event is held through several
// handles so that it outlives such a close, and is set through its name.
class KitUtilityHold {
 public:
  KitUtilityHold() {
    for (tq::UniqueKernelHandle& handle : handles_) {
      handle.Reset(CreateEventW(nullptr, TRUE, FALSE, tqkit::kUtilityHoldEvent));
    }
  }
  ~KitUtilityHold() { Release(); }
  KitUtilityHold(const KitUtilityHold&) = delete;
  KitUtilityHold& operator=(const KitUtilityHold&) = delete;
  bool Held() const {
    for (const tq::UniqueKernelHandle& handle : handles_) {
      if (!handle) {
        return false;
      }
    }
    return true;
  }
  // Lets waiting and later functions run on.
  void Release() const {
    const tq::UniqueKernelHandle release(
        OpenEventW(EVENT_MODIFY_STATE, FALSE, tqkit::kUtilityHoldEvent));
    SetEvent(release.Get());
  }

 private:
  tq::UniqueKernelHandle handles_[8];
};

inline std::wstring Quoted(const std::wstring& text) {
  return L"\"" + text + L"\"";
}

// The whole identity of a printer on LPT1: of the sample driver on the command line, as the
// printer software starts an instance.
inline std::wstring InstanceArguments(const std::wstring& printer) {
  return L"/P " + Quoted(printer) + L" /O \"LPT1:\" /M \"KX-1000\" /D \"TOLVA KX Sample Driver\"";
}

inline long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// An instance another program started after the tick count START_TICK, by its process id.
inline tqe2e::Process AdoptProcess(DWORD processId, DWORD startTick) {
  return tqe2e::Process(tq::UniqueKernelHandle(OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId)),
                        processId, startTick);
}

// Runs COMMAND_LINE, waits for it and keeps what it wrote to its standard output.
inline bool RunCapture(const std::wstring& commandLine, std::string& output, DWORD& exitCode) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    return false;
  }
  tq::UniqueKernelHandle reader(readEnd);
  tq::UniqueKernelHandle writer(writeEnd);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION info = {};
  if (!tqtest::CreateProcessRetried(commandLine, true, 0, startup, info)) {
    return false;
  }
  tq::UniqueKernelHandle process(info.hProcess);
  tq::UniqueKernelHandle thread(info.hThread);
  writer.Reset();
  // Programs it starts may hold the pipe's other end (Wine passes standard handles on), so the
  // output is what is there once it has ended.
  WaitForSingleObject(info.hProcess, 60000);
  output.clear();
  char buffer[4096];
  DWORD available = 0;
  DWORD read = 0;
  while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
         ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    output.append(buffer, read);
  }
  GetExitCodeProcess(info.hProcess, &exitCode);
  return true;
}

inline RECT WindowRectOf(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect;
}

inline bool FileExists(const std::wstring& path) {
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The printer's monitoring-target key under HKEY_CURRENT_USER; empty when it has none.
inline std::wstring TargetKeyOf(const std::wstring& printer) {
  tq::Text260 path;
  if (FindTargetKey(tq::AsU16View(printer.c_str()), false, path) != 0) {
    return {};
  }
  return tq::AsWide(path.CStr());
}

inline bool SetTargetNumber(const std::wstring& printer, const wchar_t* name, DWORD value) {
  const std::wstring key = TargetKeyOf(printer);
  return !key.empty() && RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value,
                                         sizeof value) == ERROR_SUCCESS;
}

inline bool ReadTargetNumber(const std::wstring& printer, const wchar_t* name, DWORD& value) {
  const std::wstring key = TargetKeyOf(printer);
  DWORD size = sizeof value;
  return !key.empty() && RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD,
                                      nullptr, &value, &size) == ERROR_SUCCESS;
}

// A window handle as the table stores it.
inline std::uint64_t ValueOf(HWND window) {
  return tq::MapValueFromWindow(window);
}

// A printer of the sample driver for one test, removed with its autostart afterwards.
class KitPrinter {
 public:
  explicit KitPrinter(std::wstring name) : name_(std::move(name)) {
    EXPECT_TRUE(tqtest::RunKitInstall(L"printer " + Quoted(name_) + L" LPT1: KX-1000"))
        << Narrow(name_);
  }
  ~KitPrinter() {
    if (present_) {
      tqtest::RunKitInstall(L"remove " + Quoted(name_));
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str());
    }
    const std::wstring target = TargetKeyOf(name_);
    if (!target.empty()) {
      RegDeleteTreeW(HKEY_CURRENT_USER, target.c_str());
    }
  }
  KitPrinter(const KitPrinter&) = delete;
  KitPrinter& operator=(const KitPrinter&) = delete;

  const std::wstring& Name() const { return name_; }
  // The autostart the printer software writes: a command file and the Run-key value.
  bool WriteAutostart() const { return tqtest::RunKitInstall(L"autostart " + Quoted(name_)); }
  bool Mask() const { return tqtest::RunKitInstall(L"mask " + Quoted(name_) + L" 1"); }
  // Deletes the printer through the spooler alone, as a user does; its autostart stays.
  bool DeleteFromSpooler() {
    tq::UniquePrinter printer;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    present_ = !(OpenPrinterW(const_cast<wchar_t*>(name_.c_str()), printer.Put(), &defaults) &&
                 DeletePrinter(printer.Get()));
    return !present_;
  }
  // Starts the instance as a logon does, from the printer's Run-key value.
  tqe2e::Process StartFromRunValue() const { return tqe2e::StartProcess(RunValue()); }
  // The same, waited for until it runs with its icon.
  RunningInstance RunFromRunValue() const { return StartRunningLine(RunValue()); }
  std::wstring RunValueFile() const {
    std::wstring line;
    ReadRunValue(name_, line);
    return std::wstring(
        tq::AsWide(std::u16string(tq::CommandFileOfRunValue(tq::AsU16View(line.c_str()))).c_str()));
  }

 private:
  std::wstring RunValue() const {
    std::wstring line;
    EXPECT_TRUE(ReadRunValue(name_, line)) << Narrow(name_);
    return line;
  }

  std::wstring name_;
  bool present_ = true;
};

// The sample driver, the log switched on, and no Run-key value of other tests. Each test starts
// from an empty log and from no instance, and leaves the tray with the icons it found.
class TrayE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(TrayIconExe().empty()) << "TQ_TRAYICON_EXE is not set";
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    const DWORD on = 1;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKvxKey, L"TQDBG", REG_DWORD, &on, sizeof on),
              ERROR_SUCCESS);
    RegDeleteTreeW(HKEY_CURRENT_USER, kRunKey);
  }
  static void TearDownTestSuite() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKvxKey, L"TQDBG");
    DeleteFileW(tq::AsWide(tq::ChooseLogPath().CStr()));
  }
  void SetUp() override {
    ASSERT_EQ(FindWindowW(tq::kFrameClassName, tq::kFrameTitle), nullptr)
        << "an instance still runs";
    DeleteFileW(tq::AsWide(tq::ChooseLogPath().CStr()));
    baseIcons_ = tqe2e::TrayIconWindows().size();
  }
  void TearDown() override {
    EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs))
        << "the test leaves " << tqe2e::TrayIconWindows().size() << " icons in the tray, "
        << baseIcons_ << " before it";
  }
  std::size_t baseIcons_ = 0;
};

}  // namespace tqe2e
