// One instance per printer, kept through the shared table by real trayicon.exe processes: a logon
// of three printers, second starts, the remove switch and a killed instance.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_x11_win.h"
#include "tray_e2e_win.h"

namespace tqe2e {
namespace {

using InstanceE2E = TrayE2E;

TEST_F(InstanceE2E, LogonStartsOneInstancePerPrinter) {
  KitPrinter printers[] = {KitPrinter(L"TQ E2E Logon One"), KitPrinter(L"TQ E2E Logon Two"),
                           KitPrinter(L"TQ E2E Logon Three")};
  for (const KitPrinter& printer : printers) {
    ASSERT_TRUE(printer.WriteAutostart());
  }
  std::string output;
  DWORD exitCode = 1;
  const DWORD logonTick = GetTickCount();
  ASSERT_TRUE(
      RunCapture(Quoted(tqtest::KitDir() + L"\\kitinstall.exe") + L" logon", output, exitCode));
  ASSERT_EQ(exitCode, 0u) << output;

  // "PID NAME" per started program.
  std::vector<tqe2e::Process> instances;
  std::istringstream lines(output);
  for (unsigned long id = 0; lines >> id;) {
    std::string rest;
    std::getline(lines, rest);
    instances.push_back(AdoptProcess(static_cast<DWORD>(id), logonTick));
  }
  ASSERT_EQ(instances.size(), 3u) << output;

  for (tqe2e::Process& instance : instances) {
    ASSERT_NE(WaitForRunning(instance), nullptr) << instance.Id();
  }
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_ + 3, kStartTimeoutMs))
      << tqe2e::TrayIconWindows().size();

  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  EXPECT_EQ(table.endMark, 3);
  ASSERT_EQ(table.records.size(), 3u);
  for (const KitPrinter& printer : printers) {
    const tqtest::TableRecord* record = tqtest::RecordOf(table, printer.Name());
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
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
  EXPECT_FALSE(ReadTable(table)) << "no instance holds the table any more";
}

// The kit's icons 701 and 702 are the printer with a mark in the lower right corner: a yellow
// triangle, and a red square that covers all of the triangle's place.
constexpr COLORREF kAttentionYellow = RGB(250, 210, 0);
constexpr COLORREF kErrorRed = RGB(220, 30, 30);

bool Shows(const tqe2e::Pixels& picture, COLORREF colour) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) == colour) {
        return true;
      }
    }
  }
  return false;
}

// A second start for the printer asks the running instance to refresh its icon from the printer's
// selection ("TrayIconSelected"): the picture in the tray becomes the one selected. (Wine's tray
// draws a new picture over the old one, so a transparent part keeps what was there.)
TEST_F(InstanceE2E, SecondStartRefreshesTheRunningInstance) {
  KitPrinter printer(L"TQ E2E Refresh");
  const std::wstring arguments = L"/P " + Quoted(printer.Name());
  RunningInstance running = StartRunning(arguments);
  ASSERT_NE(running.frame, nullptr);
  ASSERT_NE(running.icon, nullptr);
  tqe2e::Pixels shown;
  std::wstring error;
  ASSERT_TRUE(tqe2e::CaptureScreenPart(WindowRectOf(running.icon), shown, error)) << Narrow(error);
  EXPECT_FALSE(Shows(shown, kAttentionYellow) || Shows(shown, kErrorRed)) << "the first icon";

  struct Step {
    DWORD selected;
    COLORREF shows;
    COLORREF gone;
  };
  for (const Step step :
       {Step{1, kAttentionYellow, kErrorRed}, Step{2, kErrorRed, kAttentionYellow}}) {
    SCOPED_TRACE(step.selected);
    ASSERT_TRUE(SetTargetNumber(printer.Name(), L"TrayIconSelected", step.selected));
    const std::size_t refreshes =
        CountLines(LogLinesOf(running.process), "CMainFrame::OnTrayRefresh");
    tqe2e::Process second = StartTray(arguments);
    DWORD exitCode = 1;
    // It ends by itself: no message box waits for anyone.
    ASSERT_TRUE(second.WaitForExit(kStartTimeoutMs, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(HasLine(LogLinesOf(second), "MainFrame.StartUp() : Result : 0"));
    EXPECT_TRUE(tqtest::WaitUntil(kStartTimeoutMs, [&] {
      return CountLines(LogLinesOf(running.process), "CMainFrame::OnTrayRefresh") > refreshes;
    }));
    EXPECT_TRUE(tqtest::WaitUntil(20000,
                                  [&] {
                                    return tqe2e::CaptureScreenPart(WindowRectOf(running.icon),
                                                                    shown, error) &&
                                           Shows(shown, step.shows) && !Shows(shown, step.gone);
                                  }))
        << "the tray does not show the selected icon " << Narrow(error);
    EXPECT_TRUE(running.process.Running());
    EXPECT_EQ(tqe2e::TrayIconWindows().size(), baseIcons_ + 1);
  }

  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_EQ(table.records[0].windows[2], ValueOf(running.frame));
  EXPECT_TRUE(EndInstance(running.process));
  EXPECT_FALSE(tqe2e::ShellHasIcon(running.frame)) << "the icon went with the instance";
}

TEST_F(InstanceE2E, RemoveSwitchClosesTheRunningInstanceAndFreesItsRecord) {
  KitPrinter printer(L"TQ E2E Remove");
  RunningInstance running = StartRunning(L"/P " + Quoted(printer.Name()));
  ASSERT_NE(running.frame, nullptr);
  tqtest::TableHolder holder(DefaultTableName());
  ASSERT_TRUE(holder);

  tqe2e::Process remover = StartTray(L"/R /P " + Quoted(printer.Name()));
  DWORD exitCode = 1;
  ASSERT_TRUE(remover.WaitForExit(kStartTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  ASSERT_TRUE(running.process.WaitForExit(kEndTimeoutMs)) << "the running instance closes";
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));

  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  EXPECT_EQ(table.endMark, 1);
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_TRUE(table.records[0].name.empty()) << "the record is free";
  EXPECT_EQ(table.records[0].windows[2], 0u);
}

TEST_F(InstanceE2E, KilledInstanceIsTakenOverSilently) {
  KitPrinter printer(L"TQ E2E Killed");
  const std::wstring arguments = L"/P " + Quoted(printer.Name());
  RunningInstance killed = StartRunning(arguments);
  ASSERT_NE(killed.frame, nullptr);
  tqtest::TableHolder holder(DefaultTableName());
  ASSERT_TRUE(holder);
  ASSERT_TRUE(killed.process.Kill());
  ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));

  RunningInstance next = StartRunning(arguments);
  ASSERT_NE(next.frame, nullptr);
  // A message box of the start-up holds it before its result: running, it showed none.
  tqtest::MessageBoxText box;
  EXPECT_FALSE(tqtest::WaitForMessageBox(next.process.Id(), 0, box)) << Narrow(box.text);
  // It took the record whose window had gone.
  EXPECT_TRUE(HasLine(LogLinesOf(next.process), "exit : CheckMapPrinter(0)[2]"));

  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_EQ(table.records[0].windows[2], ValueOf(next.frame));
  EXPECT_TRUE(EndInstance(next.process));
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, kStartTimeoutMs));
}

}  // namespace
}  // namespace tqe2e
