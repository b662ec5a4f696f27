// Events around running trayicon.exe instances, as desktops bring them: the notification area
// made anew while a menu is open, a printer deleted or renamed under an open menu or a running
// instance, instances killed during their start-up or during a utility call, and a long run of
// double clicks. Each case prints its figure.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "e2e_measure_win.h"
#include "e2e_x11_win.h"
#include "kit_records_win.h"
#include "tray_e2e_win.h"

namespace tqe2e {
namespace {

using Clock = std::chrono::steady_clock;
using tqtest::Record;

long long Median(std::vector<long long> values) {
  if (values.empty()) {
    return -1;
  }
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The status window's command file of a printer on LPT1: of model KX-1000.
std::string StatusFileBytes(const std::wstring& printer) {
  return tqtest::Utf16FileBytes(L"/P" + std::to_wstring(printer.size()) + L" \"" + printer +
                                L"\"\n/O5 \"LPT1:\"\n/M7 \"KX-1000\"\n");
}

using Running = RunningInstance;

// Every frame window of the tray program in the session.
std::vector<HWND> AllFrames() {
  return tqtest::TopLevelWindows(tq::kFrameClassName, tq::kFrameTitle);
}

// The handles a process keeps, as the soak counts them: the least of ten reads 10 ms apart, so
// that one the process holds only for the moment of a message is left out.
bool CountHandles(const tqe2e::Process& process, DWORD& count) {
  tqe2e::ResourceSample sample;
  std::wstring error;
  if (!tqe2e::SampleSettled(process.Id(), 10, 10, sample, error) || sample.handles <= 0) {
    return false;
  }
  count = static_cast<DWORD>(sample.handles);
  return true;
}

class LiveE2E : public TrayE2E {
 protected:
  void SetUp() override {
    TrayE2E::SetUp();
    tqtest::ClearRecords();
  }
};

TEST_F(LiveE2E, NotificationAreaMadeAnewWhileAMenuIsOpen) {
  KitPrinter printers[] = {KitPrinter(L"TQ Live Shell One"), KitPrinter(L"TQ Live Shell Two"),
                           KitPrinter(L"TQ Live Shell Three")};
  std::vector<Running> running;
  for (const KitPrinter& printer : printers) {
    running.push_back(StartRunning(InstanceArguments(printer.Name())));
    ASSERT_NE(running.back().frame, nullptr);
  }
  ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_ + 3, kStartTimeoutMs));

  HWND popup = nullptr;
  std::vector<tqe2e::MenuItem> items;
  std::wstring error;
  ASSERT_TRUE(tqe2e::OpenPopupMenu(running[1].frame, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN, 10000, popup,
                                   items, error))
      << Narrow(error);

  // The shell forgets every icon, then tells every top-level window that it is back.
  for (const Running& instance : running) {
    NOTIFYICONDATAW forget = {};
    forget.cbSize = sizeof forget;
    forget.hWnd = instance.frame;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &forget));
  }
  ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
  const Clock::time_point madeAnew = Clock::now();
  ASSERT_TRUE(PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0));
  const bool allBack = tqtest::WaitUntil(20000, [&] {
    return std::all_of(running.begin(), running.end(),
                       [](const Running& r) { return tqe2e::ShellHasIcon(r.frame); }) &&
           tqe2e::TrayIconWindows().size() == baseIcons_ + 3;
  });
  const long long backMs = MillisecondsSince(madeAnew);
  std::printf(
      "[figure] all 3 icons back %lld ms after the notification area was made anew, "
      "one menu open\n",
      backMs);
  EXPECT_TRUE(allBack);
  for (const Running& instance : running) {
    EXPECT_TRUE(instance.process.Running());
  }
  EXPECT_TRUE(IsWindow(popup)) << "the open menu stays open";

  // Each icon shows its printer's name again.
  tqe2e::ClosePopupMenu(popup);
  std::multiset<std::wstring> tips;
  for (HWND icon : tqe2e::TrayIconWindows()) {
    std::wstring tip;
    EXPECT_TRUE(tqe2e::ReadTrayTooltip(icon, 10000, tip, error)) << Narrow(error);
    tips.insert(tip);
  }
  for (const KitPrinter& printer : printers) {
    EXPECT_EQ(tips.count(printer.Name()), 1u) << Narrow(printer.Name());
  }

  // The menu opens again and its first item, clicked, opens the printer's status window.
  ASSERT_TRUE(tqe2e::OpenPopupMenu(running[1].frame, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN, 10000, popup,
                                   items, error))
      << Narrow(error);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].text, printers[1].Name());
  const RECT& first = items[0].place;
  ASSERT_LT(first.top, first.bottom) << "the first item has no place on the screen";
  ASSERT_TRUE(tqe2e::ClickAt((first.left + first.right) / 2, (first.top + first.bottom) / 2,
                             tqe2e::MouseButton::kLeft, 1, error))
      << Narrow(error);
  const std::vector<Record> launches = tqtest::WaitForRecords(L"TQLAUNCH.EXE", 1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(tqtest::RecordedFileBytes(launches[0]), StatusFileBytes(printers[1].Name()));

  for (Running& instance : running) {
    EXPECT_TRUE(EndInstance(instance.process));
  }
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
}

// The printer goes through the spooler alone, as a user deletes it; "kitinstall remove" would take
// the autostart away itself and hide whether the instance cleans up.
TEST_F(LiveE2E, PrinterDeletedWhileItsMenuIsOpen) {
  KitPrinter printer(L"TQ Live Deleted Under Menu");
  ASSERT_TRUE(printer.WriteAutostart());
  Running running = printer.RunFromRunValue();
  ASSERT_NE(running.frame, nullptr);
  const std::wstring file = printer.RunValueFile();
  ASSERT_TRUE(FileExists(file));
  ASSERT_FALSE(TargetKeyOf(printer.Name()).empty());

  HWND popup = nullptr;
  std::vector<tqe2e::MenuItem> items;
  std::wstring error;
  ASSERT_TRUE(tqe2e::OpenPopupMenu(running.frame, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN, 10000, popup,
                                   items, error))
      << Narrow(error);
  ASSERT_TRUE(printer.DeleteFromSpooler());
  const Clock::time_point deleted = Clock::now();

  // The watch's timers run inside the menu's loop as well.
  bool endedWithMenuOpen = running.process.WaitForExit(kWatchEndMs);
  if (!endedWithMenuOpen) {
    ADD_FAILURE() << "still running " << MillisecondsSince(deleted)
                  << " ms after the deletion with its menu open";
    tqe2e::ClosePopupMenu(popup);
  }
  DWORD exitCode = 1;
  ASSERT_TRUE(running.process.WaitForExit(kWatchEndMs, &exitCode));
  std::printf("[figure] printer deleted with its menu open: the instance ended %lld ms later%s\n",
              MillisecondsSince(deleted), endedWithMenuOpen ? "" : " (after the menu was closed)");
  EXPECT_EQ(exitCode, 0u);
  std::wstring data;
  EXPECT_FALSE(ReadRunValue(printer.Name(), data)) << Narrow(data);
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(TargetKeyOf(printer.Name()).empty());
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
}

// Kill points: a time after the process was created, or the first log line the instance writes
// of that step of its start-up.
struct KillPoint {
  const char* line;  // nullptr: after DELAY_MS
  DWORD delayMs;
};

TEST_F(LiveE2E, InstanceKilledDuringItsStartUpIsTakenOver) {
  KitPrinter printer(L"TQ Live Killed Starting");
  tqtest::TableHolder holder(DefaultTableName());
  ASSERT_TRUE(holder);
  const KillPoint points[] = {
      {nullptr, 0},
      {nullptr, 150},
      {"CTrayIconApp::InitInstance", 0},
      {"enter : MultiExecuteCheck", 0},
      {"enter : SethWindow", 0},
      {"CMainFrame::SetTrayIcon", 0},
      {"MainFrame.StartUp() : Result : 1", 0},
  };
  std::vector<long long> takeovers;
  for (const KillPoint& point : points) {
    const std::string where =
        point.line != nullptr ? point.line : "+" + std::to_string(point.delayMs) + " ms";
    SCOPED_TRACE(where);
    tqe2e::Process killed = StartTray(InstanceArguments(printer.Name()));
    ASSERT_TRUE(killed);
    if (point.line != nullptr) {
      ASSERT_TRUE(WaitForLogLine(killed, point.line, kStartTimeoutMs));
    } else {
      Sleep(point.delayMs);
    }
    ASSERT_TRUE(killed.Kill());
    const std::vector<std::string> lines = LogLinesOf(killed);
    ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));

    const Clock::time_point started = Clock::now();
    Running next = StartRunning(InstanceArguments(printer.Name()));
    ASSERT_NE(next.frame, nullptr);
    const long long takeoverMs = MillisecondsSince(started);
    takeovers.push_back(takeoverMs);
    std::printf("[figure] killed at %s (%zu log lines, last \"%s\"): takeover %lld ms\n",
                where.c_str(), lines.size(), lines.empty() ? "" : lines.back().c_str(), takeoverMs);
    // A message box of the start-up holds it before its result: running, it showed none.
    tqtest::MessageBoxText box;
    EXPECT_FALSE(tqtest::WaitForMessageBox(next.process.Id(), 0, box)) << Narrow(box.text);
    EXPECT_EQ(AllFrames().size(), 1u);
    EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_ + 1, kStartTimeoutMs));
    tqtest::InstanceTable table;
    ASSERT_TRUE(ReadTable(table));
    const tqtest::TableRecord* record = tqtest::RecordOf(table, printer.Name());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->windows[2], ValueOf(next.frame));
    EXPECT_TRUE(EndInstance(next.process));
    ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
  }
  std::printf("[figure] takeover after a kill during the start-up: %lld ms (median of %zu)\n",
              Median(takeovers), takeovers.size());
}

TEST_F(LiveE2E, InstanceKilledDuringAUtilityCallLeavesNoCallTaken) {
  KitPrinter printer(L"TQ Live Killed Utility");
  tqtest::TableHolder holder(DefaultTableName());
  ASSERT_TRUE(holder);
  const KitUtilityHold hold;
  ASSERT_TRUE(hold.Held());
  Running first = StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(first.frame, nullptr);
  ASSERT_TRUE(PostMessageW(first.frame, WM_COMMAND, kNozzleCheckCommand, 0));
  ASSERT_EQ(tqtest::WaitForRecords(L"UtilityHeld", 1).size(), 1u);
  ASSERT_TRUE(first.process.Kill());
  ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
  // The killed call's module waits no more; a new call would be held again otherwise.
  hold.Release();

  Running next = StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(next.frame, nullptr);
  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  const tqtest::TableRecord* record = tqtest::RecordOf(table, printer.Name());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->windows[2], ValueOf(next.frame));

  const Clock::time_point clicked = Clock::now();
  ASSERT_TRUE(PostMessageW(next.frame, WM_COMMAND, kNozzleCheckCommand, 0));
  const std::vector<Record> calls = tqtest::WaitForRecords(L"UtPrintNozzleTestPatternW", 2);
  const long long callMs = MillisecondsSince(clicked);
  ASSERT_EQ(calls.size(), 2u) << "the new instance's call did not run";
  std::printf(
      "[figure] utility call of the instance after the killed one recorded %lld ms after "
      "its command\n",
      callMs);
  EXPECT_EQ(calls[1][1], std::to_wstring(next.process.Id()));
  EXPECT_EQ(calls[1][3], printer.Name());
  EXPECT_TRUE(EndInstance(next.process));
}

// A printer renamed is, to its instance, its printer gone while one of the same driver and port
// comes under another name. Wine's spooler renames no printer ("kitinstall rename" says so), so
// the test makes that change itself: the new name with its autostart first, then the old name
// deleted. The instance cleans up as for a deleted printer and ends, and it takes only what is
// its own: the new name's autostart stays.
TEST_F(LiveE2E, PrinterReplacedByOneOfAnotherNameOnTheSamePort) {
  KitPrinter printer(L"TQ Live Renamed Old");
  ASSERT_TRUE(printer.WriteAutostart());
  Running running = printer.RunFromRunValue();
  ASSERT_NE(running.frame, nullptr);
  const std::wstring file = printer.RunValueFile();
  ASSERT_TRUE(FileExists(file));

  KitPrinter renamed(L"TQ Live Renamed New");
  ASSERT_TRUE(renamed.WriteAutostart());
  const std::wstring renamedFile = renamed.RunValueFile();
  ASSERT_TRUE(FileExists(renamedFile));
  ASSERT_TRUE(printer.DeleteFromSpooler());
  const Clock::time_point replaced = Clock::now();
  DWORD exitCode = 1;
  ASSERT_TRUE(running.process.WaitForExit(kWatchEndMs, &exitCode));
  std::printf("[figure] printer replaced under a new name: the instance ended %lld ms later\n",
              MillisecondsSince(replaced));
  EXPECT_EQ(exitCode, 0u);
  std::wstring data;
  EXPECT_FALSE(ReadRunValue(printer.Name(), data)) << Narrow(data);
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(TargetKeyOf(printer.Name()).empty());
  EXPECT_TRUE(ReadRunValue(renamed.Name(), data)) << "the new name's autostart stays";
  EXPECT_TRUE(FileExists(renamedFile));
}

TEST_F(LiveE2E, LongRunOfDoubleClicksLeaksNoHandlesAndLeavesEachCommandFile) {
  constexpr int kClicks = 100;
  KitPrinter printer(L"TQ Live Double Clicks");
  Running running = StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(running.frame, nullptr);
  const std::string wanted = StatusFileBytes(printer.Name());

  DWORD firstCount = 0;
  DWORD lastCount = 0;
  for (int click = 1; click <= kClicks; ++click) {
    ASSERT_TRUE(PostMessageW(running.frame, WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK));
    // One launcher at a time keeps the session's load even; nothing here waits on the instance.
    const std::size_t records =
        tqtest::WaitForRecords(L"TQLAUNCH.EXE", static_cast<std::size_t>(click), 30000).size();
    if (records != static_cast<std::size_t>(click)) {
      tqtest::MessageBoxText box;
      const bool boxShown = tqtest::WaitForMessageBox(running.process.Id(), 0, box);
      const std::vector<std::string> lines = LogLinesOf(running.process);
      std::string tail;
      for (std::size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) {
        tail += "\n  " + lines[i];
      }
      FAIL() << "double click " << click << " gave no launcher record (" << records
             << " records); message box: " << (boxShown ? Narrow(box.text) : "none")
             << "; the instance's last log lines:" << tail;
    }
    if (click == 1) {
      // Counted after the first, which loads what every later click uses.
      ASSERT_TRUE(CountHandles(running.process, firstCount)) << "no handle count";
    }
  }
  const std::vector<Record> launches = tqtest::RecordsOf(L"TQLAUNCH.EXE");
  ASSERT_EQ(launches.size(), static_cast<std::size_t>(kClicks));
  for (const Record& launch : launches) {
    ASSERT_GE(launch.size(), 2u);
    const tq::UniqueKernelHandle launcher(
        OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(launch[1]))));
    if (launcher) {
      EXPECT_EQ(WaitForSingleObject(launcher.Get(), 30000), WAIT_OBJECT_0);
    }
  }
  ASSERT_TRUE(CountHandles(running.process, lastCount)) << "no handle count";
  EXPECT_TRUE(running.process.Running());
  EXPECT_TRUE(EndInstance(running.process));

  std::set<std::wstring> files;
  int rightBytes = 0;
  int leftInPlace = 0;
  for (const Record& launch : launches) {
    ASSERT_GE(launch.size(), 5u);
    files.insert(launch[3]);
    rightBytes += tqtest::RecordedFileBytes(launch) == wanted ? 1 : 0;
    // Neither the tray program nor the kit's launcher deletes a launcher's command file.
    leftInPlace += FileExists(launch[3]) ? 1 : 0;
    DeleteFileW(launch[3].c_str());
  }
  std::printf(
      "[figure] %d double clicks: %zu launcher records, %zu command files, %d with the "
      "right bytes, %d left in place; instance handles %lu after the first, %lu after "
      "the last (the least of ten reads of the system's handle list)\n",
      kClicks, launches.size(), files.size(), rightBytes, leftInPlace,
      static_cast<unsigned long>(firstCount), static_cast<unsigned long>(lastCount));
  EXPECT_EQ(files.size(), static_cast<std::size_t>(kClicks)) << "each launcher had its own file";
  EXPECT_EQ(rightBytes, kClicks);
  EXPECT_EQ(leftInPlace, kClicks);
  // A handle kept per click would add 99 or more; a few may come and go with the system's caches.
  EXPECT_LT(static_cast<long>(lastCount) - static_cast<long>(firstCount), 10L);
}

}  // namespace
}  // namespace tqe2e
