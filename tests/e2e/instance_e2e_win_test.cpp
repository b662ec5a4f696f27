// One instance per printer, kept through the shared table by real trayicon.exe processes: a logon
// of three printers, second starts, the remove switch and a killed instance.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tray_e2e_win.h"

namespace traye2e {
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

}  // namespace
}  // namespace traye2e
