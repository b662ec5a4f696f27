// What the reliability tests share beyond the end-to-end helpers: starts held back and let go
// together, the installed driver's files moved aside or overwritten for one case, what a start
// ended in, what a printer's autostart and settings are, the spooler calls the fault module failed,
// and a record of the table written as another start or program leaves it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "kit_records_win.h"
#include "process_start_win.h"
#include "spooler_fault_control.h"
#include "test_driver_win.h"
#include "tray_e2e_win.h"

namespace tqe2e {

inline constexpr wchar_t kDriver[] = L"TOLVA KX Sample Driver";

// Started suspended, so that all of them can be let go at once.
struct HeldStart {
  tqe2e::Process process;
  tq::UniqueKernelHandle thread;
};

// An empty start when it cannot be created, with the system's error code in ERROR (a start Wine
// refuses under load is tried again, process_start_win.h).
inline HeldStart StartHeld(const std::wstring& commandLine, DWORD* error = nullptr) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  const DWORD startTick = GetTickCount();
  if (!tqtest::CreateProcessRetried(commandLine, false, CREATE_SUSPENDED, startup, info, error)) {
    return {};
  }
  return {tqe2e::Process(tq::UniqueKernelHandle(info.hProcess), info.dwProcessId, startTick),
          tq::UniqueKernelHandle(info.hThread)};
}

inline std::wstring DriverDirectory() {
  return tqtest::InstalledDriverDirectory(kDriver);
}

inline bool ReadBytes(const std::wstring& path, std::string& bytes) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) {
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// One file of the installed driver, moved aside or overwritten for a case and put back as it was
// when the owner goes.
class DriverFile {
 public:
  explicit DriverFile(const std::wstring& name)
      : path_(DriverDirectory() + L"\\" + name), saved_(path_ + L".saved") {
    kept_ = CopyFileW(path_.c_str(), saved_.c_str(), FALSE) != 0;
    EXPECT_TRUE(kept_) << Narrow(path_);
  }
  ~DriverFile() {
    if (kept_) {
      MoveFileExW(saved_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
  }
  DriverFile(const DriverFile&) = delete;
  DriverFile& operator=(const DriverFile&) = delete;

  const std::wstring& Path() const { return path_; }
  bool Remove() const { return kept_ && DeleteFileW(path_.c_str()) != 0; }
  bool Overwrite(const std::string& bytes) const {
    return kept_ && tqtest::WriteFileBytes(path_, bytes);
  }
  // The file's bytes as installed.
  std::string Original() const {
    std::string bytes;
    ReadBytes(saved_, bytes);
    return bytes;
  }

 private:
  std::wstring path_;
  std::wstring saved_;
  bool kept_ = false;
};

// What a start ended in.
enum class Outcome {
  kEndedBeforeFrame,  // no frame start-up: the command line or the add-on stopped it
  kEndedQuietly,      // frame start-up 0 or -1, no message box
  kEndedAfterBox,     // frame start-up -1 after a message box, closed with OK
  kRunning,           // frame start-up 1, the instance runs
  kBroken,            // a crash, a hang or an untidy end
};

inline const char* NameOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::kEndedBeforeFrame:
      return "ended before the frame";
    case Outcome::kEndedQuietly:
      return "ended quietly";
    case Outcome::kEndedAfterBox:
      return "ended after a message box";
    case Outcome::kRunning:
      return "running";
    case Outcome::kBroken:
      return "broken";
  }
  return "?";
}

struct Observed {
  Outcome outcome = Outcome::kBroken;
  int startUpResult = 2;  // the frame start-up's logged result; 2 when none was logged
  std::wstring caption;   // of the message box, if one was shown
  std::wstring text;
  DWORD exitCode = 0;
  std::string detail;  // what went wrong, for kBroken
};

inline int StartUpResultOf(const std::vector<std::string>& lines) {
  const std::string label = "MainFrame.StartUp() : Result : ";
  for (const std::string& line : lines) {
    if (line.rfind(label, 0) == 0) {
      return std::stoi(line.substr(label.size()));
    }
  }
  return 2;
}

// Follows a started instance until it runs or ends; a message box is read and closed with OK. A
// running instance is left running for the caller.
inline Observed Observe(tqe2e::Process& process, DWORD timeoutMs = 60000) {
  Observed seen;
  bool box = false;
  const auto finished = [&] {
    if (!box) {
      tqtest::MessageBoxText shown;
      if (tqtest::WaitForMessageBox(process.Id(), 0, shown)) {
        box = true;
        seen.caption = shown.caption;
        seen.text = shown.text;
        tqtest::CloseMessageBoxWithOk(shown.window);
      }
    }
    if (!process.Running()) {
      return true;
    }
    seen.startUpResult = StartUpResultOf(tqe2e::LogLinesOf(process));
    return seen.startUpResult == 1;
  };
  if (!tqtest::WaitUntil(timeoutMs, finished)) {
    seen.detail = "no end and no running instance in time";
    return seen;
  }
  const std::vector<std::string> lines = tqe2e::LogLinesOf(process);
  seen.startUpResult = StartUpResultOf(lines);
  if (process.Running()) {
    seen.outcome = box ? Outcome::kBroken : Outcome::kRunning;
    seen.detail = box ? "a message box, then running" : "";
    return seen;
  }
  process.WaitForExit(0, &seen.exitCode);
  if (seen.exitCode != 0 || lines.empty() || lines.back() != "***** LOG END ******") {
    char detail[64];
    std::snprintf(detail, sizeof detail, "exit code 0x%lX, %zu log lines",
                  static_cast<unsigned long>(seen.exitCode), lines.size());
    seen.detail = detail;
    return seen;
  }
  if (seen.startUpResult == 2) {
    seen.outcome = box ? Outcome::kBroken : Outcome::kEndedBeforeFrame;
  } else {
    seen.outcome = box ? Outcome::kEndedAfterBox : Outcome::kEndedQuietly;
  }
  return seen;
}

// The spooler calls that failed in process PROCESS_ID, as the fault module recorded them.
inline std::vector<tqtest::Record> FailedCalls(DWORD processId) {
  std::vector<tqtest::Record> calls;
  for (tqtest::Record& record : tqtest::RecordsOf(tqfault::kFaultRecord)) {
    if (record.size() >= 5 && record[1] == std::to_wstring(processId)) {
      calls.push_back(std::move(record));
    }
  }
  return calls;
}

// What a printer's autostart and settings are: its Run value, the command file it names, and its
// monitoring target with the icon switched on.
struct Registrations {
  bool runValue = false;
  bool commandFile = false;
  bool target = false;
  bool iconSetting = false;  // "TrayIconEnable" is there
  DWORD iconEnable = 0;
  bool AllKept() const { return runValue && commandFile && target && iconEnable != 0; }
  bool NoneLeft() const { return !runValue && !commandFile && !target; }
  std::string Text() const {
    const std::string icon =
        iconSetting ? "TrayIconEnable " + std::to_string(iconEnable) : "no TrayIconEnable";
    return std::string("Run value ") + (runValue ? "kept" : "gone") + ", command file " +
           (commandFile ? "kept" : "gone") + ", target " + (target ? "kept, " + icon : "gone");
  }
};

inline Registrations RegistrationsOf(const tqe2e::KitPrinter& printer,
                                     const std::wstring& commandFile) {
  Registrations seen;
  std::wstring data;
  seen.runValue = tqe2e::ReadRunValue(printer.Name(), data);
  seen.commandFile = tqe2e::FileExists(commandFile);
  seen.target = !tqe2e::TargetKeyOf(printer.Name()).empty();
  if (seen.target) {
    seen.iconSetting = tqe2e::ReadTargetNumber(printer.Name(), L"TrayIconEnable", seen.iconEnable);
  }
  return seen;
}

// Record 0 of the default table for PRINTER with VALUE in the tray program's slot, the end mark
// after it: what a crashed instance leaves once its window's handle has been given to another
// window, or what a start still starting leaves (the claim, all bits set).
inline bool WriteOwnRecord(const std::wstring& printer, std::uint64_t value) {
  const tq::UniqueKernelHandle mapping(
      OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, tqe2e::DefaultTableName()));
  if (!mapping) {
    return false;
  }
  const tq::UniqueMappingView view(
      MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, tq::MAP_TABLE_SIZE));
  if (!view) {
    return false;
  }
  const std::span<std::uint8_t> bytes(static_cast<std::uint8_t*>(view.Get()), tq::MAP_TABLE_SIZE);
  if (!tq::WriteMapName(bytes, 0, tq::AsU16View(printer.c_str()))) {
    return false;
  }
  for (int slot = 0; slot < 3; ++slot) {
    tq::WriteMapWindow(bytes, 0, slot, 0);
  }
  tq::WriteMapWindow(bytes, 0, tq::kMapOwnSlot, value);
  tq::WriteMapFirstUnit(bytes, 1, tq::MAP_END_MARK);
  return true;
}

}  // namespace tqe2e
