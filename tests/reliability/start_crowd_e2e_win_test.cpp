// Many starts at once, as a logon of a desktop with many printers makes them, and a table that
// other programs have filled: one instance per printer, each in the shared table, every record
// given back when the instances close.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "reliability_e2e_win.h"

namespace tqe2e {
namespace {

using tqtest::RecordOf;
using tqtest::TableHolder;
using tqtest::WaitUntil;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 10;
constexpr int kStarts = 20;

using StartCrowdE2E = tqe2e::TrayE2E;

long CountRunning(const std::vector<HeldStart>& starts) {
  return static_cast<long>(std::count_if(starts.begin(), starts.end(),
                                         [](const HeldStart& s) { return s.process.Running(); }));
}

TEST_F(StartCrowdE2E, TwentyStartsForOnePrinterLeaveExactlyOneInstance) {
  KitPrinter printer(L"TQ Rel Crowd");
  const std::wstring line = Quoted(tqe2e::TrayIconExe()) + L" /P " + Quoted(printer.Name());
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    std::vector<HeldStart> starts;
    for (int i = 0; i < kStarts; ++i) {
      DWORD error = 0;
      starts.push_back(StartHeld(line, &error));
      ASSERT_TRUE(starts.back().process) << "start " << i << ": error " << error;
    }
    const Clock::time_point released = Clock::now();
    for (HeldStart& start : starts) {
      ResumeThread(start.thread.Get());
    }
    // The others end once they find the first in the table; a second survivor would keep running
    // and turn this wait into a failure.
    EXPECT_TRUE(tqtest::WaitUntil(90000, [&] { return CountRunning(starts) <= 1; }));
    const long long settledMs = MillisecondsSince(released);
    const long survivors = CountRunning(starts);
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
    std::printf(
        "[figure] one printer, round %2d: %d starts, %ld running after %lld ms, "
        "%d ended with 0\n",
        round, kStarts, survivors, settledMs, cleanExits);
    std::fflush(stdout);
    EXPECT_EQ(survivors, 1);
    EXPECT_EQ(cleanExits, kStarts - 1);
    if (survivor != nullptr) {
      const HWND frame = tqe2e::WaitForRunning(survivor->process);
      EXPECT_NE(frame, nullptr);
      tqtest::InstanceTable table;
      ASSERT_TRUE(ReadTable(table));
      const tqtest::TableRecord* record = tqtest::RecordOf(table, printer.Name());
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->windows[2], ValueOf(frame));
      EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_ + 1, tqe2e::kStartTimeoutMs));
    }
    for (HeldStart& start : starts) {
      EXPECT_TRUE(EndInstance(start.process));
    }
    ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, tqe2e::kStartTimeoutMs));
  }
}

// Twenty printers started at once, ten rounds: one instance each, its icon and its record; then all
// closed at once, each ending within 30 s (one that does not is reported with its last log lines).
TEST_F(StartCrowdE2E, TwentyPrintersStartedAtOnceEachGetOneInstance) {
  std::vector<std::unique_ptr<KitPrinter>> printers;
  for (int i = 1; i <= kStarts; ++i) {
    wchar_t name[32];
    std::swprintf(name, 32, L"TQ Rel Printer %02d", i);
    printers.push_back(std::make_unique<KitPrinter>(name));
  }
  // Taken once the first round has made the table, so that it and its freed records outlive the
  // instances between rounds, as while another program of the printer software runs.
  std::unique_ptr<tqtest::TableHolder> holder;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    std::vector<HeldStart> starts;
    for (const auto& printer : printers) {
      DWORD error = 0;
      starts.push_back(
          StartHeld(Quoted(tqe2e::TrayIconExe()) + L" /P " + Quoted(printer->Name()), &error));
      ASSERT_TRUE(starts.back().process) << Narrow(printer->Name()) << ": error " << error;
    }
    const Clock::time_point released = Clock::now();
    for (HeldStart& start : starts) {
      ResumeThread(start.thread.Get());
    }
    const bool allShown = tqe2e::WaitForTrayIconCount(baseIcons_ + kStarts, 120000);
    const long long shownMs = MillisecondsSince(released);
    std::printf("[figure] twenty printers, round %2d: %s after %lld ms, %zu icons\n", round,
                allShown ? "all icons shown" : "NOT all icons shown", shownMs,
                tqe2e::TrayIconWindows().size() - baseIcons_);
    std::fflush(stdout);
    EXPECT_TRUE(allShown);
    if (!holder) {
      holder = std::make_unique<tqtest::TableHolder>(tqe2e::DefaultTableName());
      EXPECT_TRUE(*holder);
    }

    tqtest::InstanceTable table;
    ASSERT_TRUE(ReadTable(table));
    EXPECT_EQ(table.records.size(), static_cast<std::size_t>(kStarts));
    for (std::size_t i = 0; i < printers.size(); ++i) {
      const std::string name = Narrow(printers[i]->Name());
      EXPECT_TRUE(starts[i].process.Running()) << name;
      const HWND frame = FrameOf(starts[i].process.Id(), 10000);
      EXPECT_NE(frame, nullptr) << name;
      const tqtest::TableRecord* record = tqtest::RecordOf(table, printers[i]->Name());
      ASSERT_NE(record, nullptr) << name;
      EXPECT_EQ(record->windows[2], ValueOf(frame)) << name;
      EXPECT_TRUE(tqe2e::ShellHasIcon(frame)) << name;
    }

    // Every frame is found before the first is closed: a window destroyed meanwhile ends the
    // search's walk through the windows early.
    std::vector<HWND> frames;
    for (HeldStart& start : starts) {
      frames.push_back(FrameOf(start.process.Id(), 10000));
      EXPECT_NE(frames.back(), nullptr) << start.process.Id();
    }
    for (const HWND frame : frames) {
      if (frame != nullptr) {
        EXPECT_TRUE(PostMessageW(frame, WM_CLOSE, 0, 0));
      }
    }
    const Clock::time_point closed = Clock::now();
    constexpr long long kAllEndMs = 30000;
    int notEnded = 0;
    for (HeldStart& start : starts) {
      DWORD code = 1;
      const long long left = std::max(0LL, kAllEndMs - MillisecondsSince(closed));
      if (start.process.WaitForExit(static_cast<DWORD>(left), &code)) {
        EXPECT_EQ(code, 0u) << start.process.Id();
        continue;
      }
      ++notEnded;
      ADD_FAILURE() << start.process.Id() << " did not end after its WM_CLOSE";
      // Where it stopped: its last lines in the log.
      const std::vector<std::string> lines = tqe2e::LogLinesOf(start.process);
      for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i) {
        std::printf("  process %lu: %s\n", start.process.Id(), lines[i].c_str());
      }
      EXPECT_TRUE(EndInstance(start.process));
    }
    std::printf("[figure] twenty printers, round %2d: %d of %d ended within %lld ms of the close\n",
                round, kStarts - notEnded, kStarts, MillisecondsSince(closed));
    std::fflush(stdout);
    EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 20000));
    // Every record free again; the next round takes the same records, so the table does not grow.
    ASSERT_TRUE(ReadTable(table));
    EXPECT_EQ(table.endMark, kStarts);
    for (const tqtest::TableRecord& record : table.records) {
      EXPECT_TRUE(record.name.empty()) << record.index << " " << Narrow(record.name);
      EXPECT_EQ(record.windows[2], 0u) << record.index;
    }
  }
}

TEST_F(StartCrowdE2E, FullTableShowsInsufficientMemoryAndStaysAsItWas) {
  KitPrinter printer(L"TQ Rel Full");
  // Other programs made the table and filled it up to its last record.
  tq::UniqueKernelHandle mapping(
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                         tqtest::kTableRecords * static_cast<DWORD>(tqtest::kTableRecordBytes),
                         tqe2e::DefaultTableName()));
  ASSERT_TRUE(mapping);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  {
    tq::UniqueMappingView view(MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_TRUE(view);
    auto* bytes = static_cast<std::uint8_t*>(view.Get());
    for (int k = 0; k < tqtest::kTableRecords - 1; ++k) {
      const std::wstring name = L"Other " + std::to_wstring(k);
      std::memcpy(bytes + k * tqtest::kTableRecordBytes, name.c_str(),
                  (name.size() + 1) * sizeof(wchar_t));
    }
    const wchar_t endMark = 0x00FF;
    std::memcpy(bytes + (tqtest::kTableRecords - 1) * tqtest::kTableRecordBytes, &endMark,
                sizeof endMark);
  }
  tqtest::InstanceTable before;
  ASSERT_TRUE(ReadTable(before));

  const Clock::time_point started = Clock::now();
  tqe2e::Process instance = tqe2e::StartTray(L"/P " + Quoted(printer.Name()));
  tqtest::MessageBoxText box;
  ASSERT_TRUE(tqtest::WaitForMessageBox(instance.Id(), tqe2e::kStartTimeoutMs, box));
  std::printf("[figure] full table: message box %lld ms after the start\n",
              MillisecondsSince(started));
  std::fflush(stdout);
  EXPECT_EQ(box.caption, L"TOLVA Kavex 3");
  EXPECT_EQ(box.text, L"Insufficient memory.");
  EXPECT_TRUE(tqtest::CloseMessageBoxWithOk(box.window));
  DWORD exitCode = 1;
  ASSERT_TRUE(instance.WaitForExit(tqe2e::kEndTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(tqe2e::TrayIconWindows().size(), baseIcons_);

  tqtest::InstanceTable after;
  ASSERT_TRUE(ReadTable(after));
  EXPECT_EQ(after.endMark, before.endMark);
  ASSERT_EQ(after.records.size(), before.records.size());
  for (std::size_t i = 0; i < after.records.size(); ++i) {
    EXPECT_EQ(after.records[i].name, before.records[i].name) << i;
    EXPECT_EQ(after.records[i].windows, before.records[i].windows) << i;
  }
}

}  // namespace
}  // namespace tqe2e
