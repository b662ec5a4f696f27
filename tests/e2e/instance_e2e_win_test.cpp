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

// The instances are started by kitinstall.exe and not by the test, so their process ids have to
// come from its output. No TableHolder is used here, which lets the last check see the table
// vanish with the last instance.
TEST_F(InstanceE2E, LogonStartsOneInstancePerPrinter) {
  KitPrinter printers[] = {KitPrinter(L"TQ E2E Logon One"), KitPrinter(L"TQ E2E Logon Two"),
                           KitPrinter(L"TQ E2E Logon Three")};
  for (const KitPrinter& printer : printers) {
    ASSERT_TRUE(printer.WriteAutostart());
  }
  std::string output;
  // Starts as a failure value, so an exit code that is never filled in cannot pass for success.
  DWORD exitCode = 1;
  ASSERT_TRUE(
      RunCapture(Quoted(tqtest::KitDir() + L"\\kitinstall.exe") + L" logon", output, exitCode));
  ASSERT_EQ(exitCode, 0u) << output;

  // "PID NAME" per started program.
  std::vector<tqe2e::Process> instances;
  std::istringstream lines(output);
  // Only the leading number of a line is used. The rest is read away so that a printer name cannot
  // be taken for the next id: "412 TQ E2E Logon One" gives 412. A line that does not begin with a
  // number ends the loop, and the count check below then reports the whole output.
  for (unsigned long id = 0; lines >> id;) {
    std::string rest;
    std::getline(lines, rest);
    instances.push_back(AdoptProcess(static_cast<DWORD>(id)));
  }
  ASSERT_EQ(instances.size(), 3u) << output;

  // All three must be up before the table is read, since its records are compared with their frame
  // windows.
  for (tqe2e::Process& instance : instances) {
    ASSERT_NE(WaitForRunning(instance), nullptr) << instance.Id();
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
    // The order of records and of started programs need not agree, so a record passes when its
    // window is the frame of any of the three. The frames exist by now, hence the timeout of 0.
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
  RunningInstance running = StartRunning(arguments);
  ASSERT_NE(running.frame, nullptr);
  // Written once the first instance is up, so its own start-up cannot have picked the value up.
  ASSERT_TRUE(SetTargetNumber(printer.Name(), L"TrayIconSelected", 2));

  tqe2e::Process second = StartTray(arguments);
  DWORD exitCode = 1;
  // It ends by itself: no message box waits for anyone.
  ASSERT_TRUE(second.WaitForExit(kStartTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(HasLine(LogLinesOf(second.Id()), "MainFrame.StartUp() : Result : 0"));
  // The second process may end before the first has handled the refresh, so this line is waited
  // for and not just looked up.
  EXPECT_TRUE(WaitForLogLine(running.process.Id(), "CMainFrame::OnTrayRefresh", 5000));
  EXPECT_TRUE(HasLine(LogLinesOf(running.process.Id()), "CMainFrame::SetTrayIcon"));
  EXPECT_TRUE(running.process.Running());
  EXPECT_EQ(tqe2e::TrayIconWindows().size(), baseIcons_ + 1);

  tqe2e::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  // Still one record with the first instance's frame: the second start neither added a record nor
  // took this one over.
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_EQ(table.records[0].windows[2], ValueOf(running.frame));
  EXPECT_TRUE(EndInstance(running.process));
}

TEST_F(InstanceE2E, RemoveSwitchClosesTheRunningInstanceAndFreesItsRecord) {
  KitPrinter printer(L"TQ E2E Remove");
  RunningInstance running = StartRunning(L"/P " + Quoted(printer.Name()));
  ASSERT_NE(running.frame, nullptr);
  // Taken while the instance still runs. It keeps the shared table in existence after the last
  // instance has closed; without it there would be nothing left to read below.
  TableHolder holder(DefaultTableName());
  ASSERT_TRUE(holder);

  tqe2e::Process remover = StartTray(L"/R /P " + Quoted(printer.Name()));
  DWORD exitCode = 1;
  ASSERT_TRUE(remover.WaitForExit(kStartTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  ASSERT_TRUE(running.process.WaitForExit(kEndTimeoutMs)) << "the running instance closes";
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 5000));

  tqe2e::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  // Freeing empties the record in place and does not lower the end mark, so one record is still
  // read back, without name or window.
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
  // The killed process leaves its record behind, and the holder keeps the table alive until the
  // next instance meets that record.
  TableHolder holder(DefaultTableName());
  ASSERT_TRUE(holder);
  ASSERT_TRUE(killed.process.Kill());
  // The dead instance's icon goes as the shell drops icons of windows that are gone, so that it
  // does not stay for the tests after this one.
  NOTIFYICONDATAW stale = {};
  stale.cbSize = sizeof stale;
  stale.hWnd = killed.frame;
  Shell_NotifyIconW(NIM_DELETE, &stale);
  ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 10000));

  RunningInstance next = StartRunning(arguments);
  ASSERT_NE(next.frame, nullptr);
  // A message box would mean that the takeover was not silent; one gets a second to appear.
  tqe2e::MessageBoxText box;
  EXPECT_FALSE(tqe2e::WaitForMessageBox(next.process.Id(), 1000, box)) << Narrow(box.text);
  EXPECT_TRUE(HasLine(LogLinesOf(next.process.Id()), "exit : CheckMapPrinter(0)[2]"));

  tqe2e::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  // A count of one shows that the dead instance's record was reused, not left beside a new one.
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_EQ(table.records[0].windows[2], ValueOf(next.frame));
  EXPECT_TRUE(EndInstance(next.process));
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, 10000));
}

}  // namespace
}  // namespace traye2e
