// One instance per printer, kept through the shared table by real trayicon.exe processes: a logon
// of three printers, second starts, the remove switch, a killed instance, a full table and twenty
// starts at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tray_e2e_win.h"

namespace traye2e {
namespace {

using Clock = std::chrono::steady_clock;

// The record of PRINTER in TABLE, or null.
const tqe2e::TableRecord* RecordOf(const tqe2e::InstanceTable& table, const std::wstring& printer) {
  for (const tqe2e::TableRecord& record : table.records) {
    if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, record.name.c_str(), -1,
                       printer.c_str(), -1) == CSTR_EQUAL) {
      return &record;
    }
  }
  return nullptr;
}

std::uint64_t ValueOf(HWND window) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

// Keeps the table in existence, as the printer software's other programs do while they run.
class TableHolder {
 public:
  TableHolder()
      : mapping_(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, tqe2e::kDefaultTableName)) {}
  explicit operator bool() const { return static_cast<bool>(mapping_); }

 private:
  tq::UniqueKernelHandle mapping_;
};

using InstanceE2E = TrayE2E;

TEST_F(InstanceE2E, LogonStartsOneInstancePerPrinter) {
  KitPrinter printers[] = {KitPrinter(L"TQ E2E Logon One"), KitPrinter(L"TQ E2E Logon Two"),
                           KitPrinter(L"TQ E2E Logon Three")};
  for (const KitPrinter& printer : printers) {
    ASSERT_TRUE(printer.WriteAutostart());
  }
  std::string output;
  DWORD exitCode = 1;
  ASSERT_TRUE(
      RunCapture(Quoted(tqtest::KitDir() + L"\\kitinstall.exe") + L" logon", output, exitCode));
  ASSERT_EQ(exitCode, 0u) << output;

  // "PID NAME" per started program.
  std::vector<tqe2e::Process> instances;
  std::istringstream lines(output);
  for (unsigned long id = 0; lines >> id;) {
    std::string rest;
    std::getline(lines, rest);
    instances.push_back(AdoptProcess(static_cast<DWORD>(id)));
  }
  ASSERT_EQ(instances.size(), 3u) << output;

  for (tqe2e::Process& instance : instances) {
    const HWND frame = FrameOf(instance.Id());
    ASSERT_NE(frame, nullptr) << instance.Id();
    ASSERT_TRUE(WaitForLogLine(instance.Id(), "MainFrame.StartUp() : Result : 1", 10000));
    EXPECT_TRUE(tqe2e::ShellHasIcon(frame));
  }
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_ + 3, 10000))
      << tqe2e::TrayIconWindows().size();

  tqe2e::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  EXPECT_EQ(table.endMark, 3);
  ASSERT_EQ(table.records.size(), 3u);
  for (const KitPrinter& printer : printers) {
    const tqe2e::TableRecord* record = RecordOf(table, printer.Name());
    ASSERT_NE(record, nullptr) << Narrow(printer.Name());
    bool ours = false;
    for (const tqe2e::Process& instance : instances) {
      ours = ours || record->windows[2] == ValueOf(FrameOf(instance.Id(), 0));
    }
    EXPECT_TRUE(ours) << Narrow(printer.Name());
  }

  for (tqe2e::Process& instance : instances) {
    EXPECT_TRUE(EndInstance(instance));
  }
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 10000));
  EXPECT_FALSE(ReadTable(table)) << "no instance holds the table any more";
}

TEST_F(InstanceE2E, SecondStartRefreshesTheRunningInstance) {
  KitPrinter printer(L"TQ E2E Refresh");
  const std::wstring arguments = L"/P " + Quoted(printer.Name());
  tqe2e::Process running = StartTray(arguments);
  const HWND frame = FrameOf(running.Id());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForLogLine(running.Id(), "MainFrame.StartUp() : Result : 1", 10000));
  ASSERT_TRUE(SetTargetNumber(printer.Name(), L"TrayIconSelected", 2));

  tqe2e::Process second = StartTray(arguments);
  DWORD exitCode = 1;
  // It ends by itself: no message box waits for anyone.
  ASSERT_TRUE(second.WaitForExit(kStartTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(HasLine(LogLinesOf(second.Id()), "MainFrame.StartUp() : Result : 0"));
  EXPECT_TRUE(WaitForLogLine(running.Id(), "CMainFrame::OnTrayRefresh", 5000));
  EXPECT_TRUE(HasLine(LogLinesOf(running.Id()), "CMainFrame::SetTrayIcon"));
  EXPECT_TRUE(running.Running());
  EXPECT_EQ(tqe2e::TrayIconWindows().size(), baseIcons_ + 1);

  tqe2e::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_EQ(table.records[0].windows[2], ValueOf(frame));
  EXPECT_TRUE(EndInstance(running));
}

TEST_F(InstanceE2E, RemoveSwitchClosesTheRunningInstanceAndFreesItsRecord) {
  KitPrinter printer(L"TQ E2E Remove");
  tqe2e::Process running = StartTray(L"/P " + Quoted(printer.Name()));
  ASSERT_NE(FrameOf(running.Id()), nullptr);
  ASSERT_TRUE(WaitForLogLine(running.Id(), "MainFrame.StartUp() : Result : 1", 10000));
  TableHolder holder;
  ASSERT_TRUE(holder);

  tqe2e::Process remover = StartTray(L"/R /P " + Quoted(printer.Name()));
  DWORD exitCode = 1;
  ASSERT_TRUE(remover.WaitForExit(kStartTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  ASSERT_TRUE(running.WaitForExit(kEndTimeoutMs)) << "the running instance closes";
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 5000));

  tqe2e::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  EXPECT_EQ(table.endMark, 1);
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_TRUE(table.records[0].name.empty()) << "the record is free";
  EXPECT_EQ(table.records[0].windows[2], 0u);
}

TEST_F(InstanceE2E, KilledInstanceIsTakenOverSilently) {
  KitPrinter printer(L"TQ E2E Killed");
  const std::wstring arguments = L"/P " + Quoted(printer.Name());
  tqe2e::Process killed = StartTray(arguments);
  const HWND dead = FrameOf(killed.Id());
  ASSERT_NE(dead, nullptr);
  ASSERT_TRUE(WaitForLogLine(killed.Id(), "MainFrame.StartUp() : Result : 1", 10000));
  TableHolder holder;
  ASSERT_TRUE(holder);
  ASSERT_TRUE(killed.Kill());
  // The dead instance's icon goes as the shell drops icons of windows that are gone, so that it
  // does not stay for the tests after this one.
  NOTIFYICONDATAW stale = {};
  stale.cbSize = sizeof stale;
  stale.hWnd = dead;
  Shell_NotifyIconW(NIM_DELETE, &stale);
  ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 10000));

  tqe2e::Process next = StartTray(arguments);
  const HWND frame = FrameOf(next.Id());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForLogLine(next.Id(), "MainFrame.StartUp() : Result : 1", 10000));
  tqe2e::MessageBoxText box;
  EXPECT_FALSE(tqe2e::WaitForMessageBox(next.Id(), 1000, box)) << Narrow(box.text);
  EXPECT_TRUE(HasLine(LogLinesOf(next.Id()), "exit : CheckMapPrinter(0)[2]"));

  tqe2e::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_EQ(table.records[0].windows[2], ValueOf(frame));
  EXPECT_TRUE(EndInstance(next));
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 10000));
}

TEST_F(InstanceE2E, FullTableShowsInsufficientMemoryAndStaysAsItWas) {
  KitPrinter printer(L"TQ E2E Full");
  // Other programs made the table and filled it up to its last record.
  tq::UniqueKernelHandle mapping(
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                         tqe2e::kTableRecords * static_cast<DWORD>(tqe2e::kTableRecordBytes),
                         tqe2e::kDefaultTableName));
  ASSERT_TRUE(mapping);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  {
    tq::UniqueMappingView view(MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_TRUE(view);
    auto* bytes = static_cast<std::uint8_t*>(view.Get());
    for (int k = 0; k < tqe2e::kTableRecords - 1; ++k) {
      const std::wstring name = L"Other " + std::to_wstring(k);
      std::memcpy(bytes + k * tqe2e::kTableRecordBytes, name.c_str(),
                  (name.size() + 1) * sizeof(wchar_t));
    }
    const wchar_t endMark = 0x00FF;
    std::memcpy(bytes + (tqe2e::kTableRecords - 1) * tqe2e::kTableRecordBytes, &endMark,
                sizeof endMark);
  }
  tqe2e::InstanceTable before;
  ASSERT_TRUE(ReadTable(before));

  tqe2e::Process instance = StartTray(L"/P " + Quoted(printer.Name()));
  tqe2e::MessageBoxText box;
  ASSERT_TRUE(tqe2e::WaitForMessageBox(instance.Id(), kStartTimeoutMs, box));
  EXPECT_EQ(box.caption, L"TOLVA Kavex 3");
  EXPECT_EQ(box.text, L"Insufficient memory.");
  EXPECT_TRUE(tqe2e::CloseMessageBoxWithOk(box.window));
  DWORD exitCode = 1;
  ASSERT_TRUE(instance.WaitForExit(kEndTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(tqe2e::TrayIconWindows().size(), baseIcons_);

  tqe2e::InstanceTable after;
  ASSERT_TRUE(ReadTable(after));
  EXPECT_EQ(after.endMark, before.endMark);
  ASSERT_EQ(after.records.size(), before.records.size());
  for (std::size_t i = 0; i < after.records.size(); ++i) {
    EXPECT_EQ(after.records[i].name, before.records[i].name) << i;
    EXPECT_EQ(after.records[i].windows, before.records[i].windows) << i;
  }
}

// Started suspended, so that all of them can be let go at once.
struct HeldStart {
  tqe2e::Process process;
  tq::UniqueKernelHandle thread;
};

HeldStart StartHeld(const std::wstring& commandLine) {
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                      nullptr, &startup, &info)) {
    return {};
  }
  return {tqe2e::Process(tq::UniqueKernelHandle(info.hProcess), info.dwProcessId),
          tq::UniqueKernelHandle(info.hThread)};
}

TEST_F(InstanceE2E, TwentyStartsAtOnceLeaveExactlyOneInstance) {
  constexpr int kRounds = 10;
  constexpr int kStarts = 20;
  KitPrinter printer(L"TQ E2E Crowd");
  const std::wstring line = Quoted(TrayIconExe()) + L" /P " + Quoted(printer.Name());
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    std::vector<HeldStart> starts;
    for (int i = 0; i < kStarts; ++i) {
      starts.push_back(StartHeld(line));
      ASSERT_TRUE(starts.back().process);
    }
    const Clock::time_point released = Clock::now();
    for (HeldStart& start : starts) {
      ResumeThread(start.thread.Get());
    }
    const auto running = [&] {
      return std::count_if(starts.begin(), starts.end(),
                           [](const HeldStart& s) { return s.process.Running(); });
    };
    // The others end once they find the first in the table; a second survivor would keep running.
    WaitUntil(90000, [&] { return running() <= 1; });
    const long long settledMs = MillisecondsSince(released);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const long survivors = static_cast<long>(running());
    int cleanExits = 0;
    HeldStart* survivor = nullptr;
    for (HeldStart& start : starts) {
      DWORD code = 1;
      if (start.process.WaitForExit(0, &code)) {
        cleanExits += code == 0 ? 1 : 0;
      } else {
        survivor = &start;
      }
    }
    std::printf("[ figures  ] round %2d: %d starts, %ld running after %lld ms, %d ended with 0\n",
                round, kStarts, survivors, settledMs, cleanExits);
    std::fflush(stdout);
    EXPECT_EQ(survivors, 1);
    EXPECT_EQ(cleanExits, kStarts - 1);
    if (survivor != nullptr) {
      const HWND frame = FrameOf(survivor->process.Id(), 5000);
      EXPECT_NE(frame, nullptr);
      tqe2e::InstanceTable table;
      ASSERT_TRUE(ReadTable(table));
      const tqe2e::TableRecord* record = RecordOf(table, printer.Name());
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->windows[2], ValueOf(frame));
      EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_ + 1, 5000));
    }
    for (HeldStart& start : starts) {
      EXPECT_TRUE(EndInstance(start.process));
    }
    ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 10000));
  }
}

}  // namespace
}  // namespace traye2e
