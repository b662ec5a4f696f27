// What desktops do every day and must never cost a user's settings or hang an instance: a spooler
// that is slow at logon, restarts or does not answer (a failing spooler module put in front of the
// system's, see tests/e2e/spooler_fault), another process holding the utility call's semaphore, an
// instance ending while a call runs, a record whose window handle now belongs to another program.
// Each case prints its figure.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_spooler_fault_win.h"
#include "kit_records_win.h"
#include "reliability_e2e_win.h"
#include "spooler_fault_control.h"
#include "tray_e2e_win.h"

namespace tqe2e {
namespace {

using Clock = std::chrono::steady_clock;
using tqtest::Record;

// The start-up asks a spooler that does not answer for about 7.5 s.
constexpr DWORD kStartUpGivesUpMs = 7500;

// What a process under a failing spooler came to: waited for up to a time-out, then the faults
// ended.
struct UnderFaults {
  bool ended = false;
  DWORD exitCode = 1;
  long long milliseconds = 0;  // from the faults on
  std::size_t failedCalls = 0;
  Registrations registrations;
};

UnderFaults WaitUnderFaults(const tqe2e::FaultySpooler& spooler, const tqe2e::Process& process,
                            Clock::time_point faultsOn, DWORD timeoutMs, const KitPrinter& printer,
                            const std::wstring& commandFile) {
  UnderFaults seen;
  seen.ended = process.WaitForExit(timeoutMs, &seen.exitCode);
  seen.milliseconds = MillisecondsSince(faultsOn);
  spooler.SetFaults(L"");
  seen.failedCalls = FailedCalls(process.Id()).size();
  seen.registrations = RegistrationsOf(printer, commandFile);
  return seen;
}

// A printer with its autostart and the monitoring target a first run made (icon switched on).
bool Autostarted(KitPrinter& printer) {
  if (!printer.WriteAutostart()) {
    return false;
  }
  tqe2e::Process first = printer.StartFromRunValue();
  const bool ran = WaitForRunning(first) != nullptr;
  return EndInstance(first) && ran;
}

class FaultsE2E : public TrayE2E {
 protected:
  void SetUp() override {
    TrayE2E::SetUp();
    tqtest::ClearRecords();
  }
};

// At logon the spooler may not be ready, or a network printer's server offline: the start-up asks
// a little longer and then ends with 0, keeping the autostart and the settings; the next logon
// starts the instance as usual.
TEST_F(FaultsE2E, SpoolerFailingAtStartUpRemovesNothing) {
  tqe2e::FaultySpooler spooler;
  ASSERT_TRUE(spooler) << Narrow(spooler.Error());
  const struct {
    const char* what;
    const wchar_t* faults;
  } cases[] = {
      {"the spooler unreachable", L"OpenPrinterW=1722"},
      {"access refused", L"OpenPrinterW=5"},
      // The server of a connection is offline: "no such printer", yet the list holds it.
      {"no such printer, yet listed", L"OpenPrinterW=1801"},
      {"every call refused", L"*=1722"},
  };
  KitPrinter printer(L"TQ Faults Logon");
  ASSERT_TRUE(Autostarted(printer));
  const std::wstring file = printer.RunValueFile();
  std::wstring runValue;
  ASSERT_TRUE(ReadRunValue(printer.Name(), runValue));
  ASSERT_TRUE(RegistrationsOf(printer, file).AllKept()) << RegistrationsOf(printer, file).Text();

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::ClearRecords();
    ASSERT_TRUE(spooler.SetFaults(c.faults));
    const Clock::time_point started = Clock::now();
    tqe2e::Process faulty = tqe2e::StartProcess(spooler.CommandLineOf(runValue));
    ASSERT_TRUE(faulty);
    const UnderFaults seen =
        WaitUnderFaults(spooler, faulty, started, kStartUpGivesUpMs + 30000, printer, file);
    std::printf(
        "[figure] start-up with %s: %s after %lld ms (exit code %lu, %zu spooler calls "
        "failed); %s\n",
        c.what, seen.ended ? "ended" : "still running", seen.milliseconds,
        static_cast<unsigned long>(seen.exitCode), seen.failedCalls,
        seen.registrations.Text().c_str());
    ASSERT_TRUE(seen.ended);
    EXPECT_EQ(seen.exitCode, 0u);
    EXPECT_GT(seen.failedCalls, 0u) << "the start-up never met the failing spooler";
    EXPECT_TRUE(seen.registrations.AllKept()) << seen.registrations.Text();

    // The next logon, with the spooler answering again, starts the instance.
    tqe2e::Process next = printer.StartFromRunValue();
    EXPECT_NE(WaitForRunning(next), nullptr);
    EXPECT_TRUE(EndInstance(next));
  }

  // A printer deleted for real is still cleaned up by a start-up, as before.
  ASSERT_TRUE(printer.DeleteFromSpooler());
  tqe2e::Process gone = printer.StartFromRunValue();
  DWORD exitCode = 1;
  ASSERT_TRUE(gone.WaitForExit(kStartTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(HasLine(LogLinesOf(gone), "Kvx is invalid."));
  const Registrations after = RegistrationsOf(printer, file);
  std::printf("[figure] start-up for a printer deleted for real: %s\n", after.Text().c_str());
  EXPECT_FALSE(after.runValue);
  EXPECT_FALSE(after.commandFile);
  EXPECT_EQ(after.iconEnable, 0u);
}

TEST_F(FaultsE2E, SlowSpoolerAtLogonStillShowsTheIcon) {
  tqe2e::FaultySpooler spooler;
  ASSERT_TRUE(spooler) << Narrow(spooler.Error());
  KitPrinter printer(L"TQ Faults Slow Logon");
  ASSERT_TRUE(printer.WriteAutostart());
  std::wstring runValue;
  ASSERT_TRUE(ReadRunValue(printer.Name(), runValue));
  const std::wstring file = printer.RunValueFile();

  ASSERT_TRUE(spooler.SetFaults(L"OpenPrinterW=1722"));
  tqe2e::Process instance = tqe2e::StartProcess(spooler.CommandLineOf(runValue));
  ASSERT_TRUE(instance);
  // The spooler answers once the start-up has met it failing.
  const bool met = tqtest::WaitUntil(
      kStartTimeoutMs, [&] { return !FailedCalls(instance.Id()).empty() || !instance.Running(); });
  ASSERT_TRUE(met);
  ASSERT_TRUE(spooler.SetFaults(L""));
  const Clock::time_point ready = Clock::now();
  const HWND frame = WaitForRunning(instance);
  std::printf(
      "[figure] slow spooler at logon: the icon shown %lld ms after the spooler answered "
      "again (%zu spooler calls failed before)\n",
      MillisecondsSince(ready), FailedCalls(instance.Id()).size());
  EXPECT_NE(frame, nullptr) << "the start-up gave up at the first failure";
  EXPECT_TRUE(EndInstance(instance));
  EXPECT_TRUE(FileExists(file));
}

// A spooler that restarts under a running instance: its checks meet failures and remove nothing;
// the instance keeps running and, once the printer is deleted for real, cleans up and ends.
TEST_F(FaultsE2E, SpoolerFailingUnderARunningInstanceRemovesNothing) {
  tqe2e::FaultySpooler spooler;
  ASSERT_TRUE(spooler) << Narrow(spooler.Error());
  KitPrinter printer(L"TQ Faults Restart");
  ASSERT_TRUE(Autostarted(printer));
  std::wstring runValue;
  ASSERT_TRUE(ReadRunValue(printer.Name(), runValue));
  const std::wstring file = printer.RunValueFile();
  tqe2e::Process instance = tqe2e::StartProcess(spooler.CommandLineOf(runValue));
  ASSERT_NE(WaitForRunning(instance), nullptr);

  // Failing for two printer checks and the mask checks between them.
  constexpr DWORD kFailingMs = 2 * 5000 + 2000;
  ASSERT_TRUE(spooler.SetFaults(L"*=1722"));
  const Clock::time_point failing = Clock::now();
  const UnderFaults seen = WaitUnderFaults(spooler, instance, failing, kFailingMs, printer, file);
  std::printf(
      "[figure] spooler failing for %lld ms under a running instance: %zu spooler calls "
      "failed, the instance %s; %s\n",
      seen.milliseconds, seen.failedCalls, seen.ended ? "ended" : "still running",
      seen.registrations.Text().c_str());
  EXPECT_FALSE(seen.ended);
  // Four mask checks and two printer checks ask at least once each.
  EXPECT_GE(seen.failedCalls, 5u);
  EXPECT_TRUE(seen.registrations.AllKept()) << seen.registrations.Text();

  ASSERT_TRUE(printer.DeleteFromSpooler());
  const Clock::time_point deleted = Clock::now();
  DWORD exitCode = 1;
  const bool endedAfterDeletion = instance.WaitForExit(kWatchEndMs, &exitCode);
  const Registrations after = RegistrationsOf(printer, file);
  std::printf("[figure] then the printer deleted for real: the instance %s %lld ms later; %s\n",
              endedAfterDeletion ? "ended" : "still ran", MillisecondsSince(deleted),
              after.Text().c_str());
  ASSERT_TRUE(endedAfterDeletion);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(after.NoneLeft()) << after.Text();
}

// A start-up that creates the first target of a printer sweeps out stale targets; another
// printer's target whose printer gives no answer is not stale.
TEST_F(FaultsE2E, TargetSweepKeepsATargetWhosePrinterGivesNoAnswer) {
  tqe2e::FaultySpooler spooler;
  ASSERT_TRUE(spooler) << Narrow(spooler.Error());
  KitPrinter kept(L"TQ Faults Swept Kept");
  ASSERT_TRUE(Autostarted(kept));
  ASSERT_FALSE(TargetKeyOf(kept.Name()).empty());
  KitPrinter fresh(L"TQ Faults Swept New");
  ASSERT_TRUE(TargetKeyOf(fresh.Name()).empty());

  ASSERT_TRUE(spooler.SetFaults(L"OpenPrinterW@" + kept.Name() + L"=1722"));
  tqe2e::Process instance =
      tqe2e::StartProcess(L"\"" + spooler.Program() + L"\" " + InstanceArguments(fresh.Name()));
  const HWND frame = WaitForRunning(instance);
  spooler.SetFaults(L"");
  std::size_t asked = 0;
  for (const Record& call : FailedCalls(instance.Id())) {
    asked += call[3] == kept.Name() ? 1 : 0;
  }
  const bool targetKept = !TargetKeyOf(kept.Name()).empty();
  std::printf(
      "[figure] target sweep with another printer not answering (%zu calls for it "
      "failed): its target %s\n",
      asked, targetKept ? "kept" : "deleted");
  EXPECT_NE(frame, nullptr);
  EXPECT_GT(asked, 0u) << "the sweep never asked about the other printer";
  EXPECT_TRUE(targetKept);
  EXPECT_FALSE(TargetKeyOf(fresh.Name()).empty());
  EXPECT_TRUE(EndInstance(instance));
}

// Another program holding the printer's utility semaphore with the count at 0 (or one that created
// the name so) does not keep an instance from ending; and an instance that ends gives the count
// back to whoever still has the name open.
TEST_F(FaultsE2E, UtilitySemaphoreHeldByAnotherProcess) {
  KitPrinter printer(L"TQ Faults Semaphore");
  const tq::UniqueKernelHandle held(CreateSemaphoreW(nullptr, 0, 1, printer.Name().c_str()));
  ASSERT_TRUE(held);

  RunningInstance running = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(running.frame, nullptr);
  DWORD_PTR answer = 0;
  // Handled once SendMessage returns: the click found the count at 0 and started nothing.
  ASSERT_TRUE(SendMessageTimeoutW(running.frame, WM_COMMAND, kNozzleCheckCommand, 0, SMTO_NORMAL,
                                  10000, &answer));
  Clock::time_point closing = Clock::now();
  ASSERT_TRUE(PostMessageW(running.frame, WM_CLOSE, 0, 0));
  DWORD exitCode = 1;
  const bool ended = running.process.WaitForExit(kEndTimeoutMs, &exitCode);
  std::printf(
      "[figure] utility semaphore held elsewhere with count 0: the instance %s %lld ms "
      "after WM_CLOSE\n",
      ended ? "ended" : "still waited", MillisecondsSince(closing));
  if (!ended) {
    running.process.Kill();
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(tqtest::RecordsOf(L"UtPrintNozzleTestPatternW").empty());

  // Given back, the count is 1; an instance's call takes it and its end must give it back.
  ASSERT_TRUE(ReleaseSemaphore(held.Get(), 1, nullptr));
  RunningInstance next = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(next.frame, nullptr);
  ASSERT_TRUE(PostMessageW(next.frame, WM_COMMAND, kNozzleCheckCommand, 0));
  ASSERT_EQ(tqtest::WaitForRecords(L"UtPrintNozzleTestPatternW", 1).size(), 1u)
      << "the call did not run";
  closing = Clock::now();
  EXPECT_TRUE(EndInstance(next.process));
  const long long endMs = MillisecondsSince(closing);
  const bool countBack = WaitForSingleObject(held.Get(), 0) == WAIT_OBJECT_0;
  std::printf("[figure] an instance that ran a utility call ended in %lld ms; the count %s\n",
              endMs, countBack ? "is back at 1" : "stays at 0");
  EXPECT_TRUE(countBack);
}

// The message loop ended by a stray quit message while a utility call runs: the process waits for
// the call before the frame goes, and the count comes back.
TEST_F(FaultsE2E, StrayQuitDuringAUtilityCallWaitsForTheCall) {
  KitPrinter printer(L"TQ Faults Stray Quit");
  const tq::UniqueKernelHandle semaphore(CreateSemaphoreW(nullptr, 1, 1, printer.Name().c_str()));
  ASSERT_TRUE(semaphore);
  const KitUtilityHold hold;
  ASSERT_TRUE(hold.Held());
  RunningInstance running = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(running.frame, nullptr);
  ASSERT_TRUE(PostMessageW(running.frame, WM_COMMAND, kNozzleCheckCommand, 0));
  ASSERT_EQ(tqtest::WaitForRecords(L"UtilityHeld", 1).size(), 1u);

  const DWORD thread = GetWindowThreadProcessId(running.frame, nullptr);
  ASSERT_TRUE(PostThreadMessageW(thread, WM_QUIT, 0, 0));
  // The positive path ends within a second of the quit; the held call keeps it waiting.
  constexpr DWORD kWaitedMs = 3000;
  const bool endedWhileHeld = running.process.WaitForExit(kWaitedMs);
  hold.Release();
  DWORD exitCode = 1;
  const bool ended = running.process.WaitForExit(kEndTimeoutMs, &exitCode);
  const bool finished = !tqtest::RecordsOf(L"UtilityReleased").empty();
  const bool countBack = WaitForSingleObject(semaphore.Get(), 0) == WAIT_OBJECT_0;
  std::printf(
      "[figure] stray quit during a utility call: %s within %lu ms of the quit, then %s; "
      "the call %s, the count %s\n",
      endedWhileHeld ? "ended" : "still waiting", static_cast<unsigned long>(kWaitedMs),
      ended ? "ended" : "still running", finished ? "finished" : "was cut off",
      countBack ? "back at 1" : "stays at 0");
  EXPECT_FALSE(endedWhileHeld);
  EXPECT_TRUE(ended);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(countBack);
}

// The window class of a program that is not ours, whose windows take handles a crashed instance's
// frame had.
constexpr wchar_t kForeignClass[] = L"TQ Faults Foreign Window";

// Takes the messages of the range posted to WINDOW out of this thread's queue; how many.
int TakePosted(HWND window, UINT first, UINT last) {
  int count = 0;
  MSG msg;
  while (PeekMessageW(&msg, window, first, last, PM_REMOVE)) {
    ++count;
  }
  return count;
}

TEST_F(FaultsE2E, RecordHoldingAnotherProgramsWindowIsTakenOver) {
  KitPrinter printer(L"TQ Faults Foreign Record");
  tqtest::TableHolder holder(DefaultTableName());
  ASSERT_TRUE(holder);
  const HWND foreign = tqtest::MakeWindowOfClass(kForeignClass);
  ASSERT_NE(foreign, nullptr);

  // A removal for the printer closes no window that is not an instance's.
  ASSERT_TRUE(WriteOwnRecord(printer.Name(), ValueOf(foreign)));
  tqe2e::Process remover = StartTray(InstanceArguments(printer.Name()) + L" /R");
  ASSERT_TRUE(remover);
  DWORD exitCode = 1;
  ASSERT_TRUE(remover.WaitForExit(kStartTimeoutMs, &exitCode));
  const int closes = TakePosted(foreign, WM_CLOSE, WM_CLOSE);
  EXPECT_EQ(closes, 0) << "the removal closed another program's window";
  EXPECT_TRUE(IsWindow(foreign));

  // A start takes the record over and runs, sending that window nothing.
  ASSERT_TRUE(WriteOwnRecord(printer.Name(), ValueOf(foreign)));
  const Clock::time_point started = Clock::now();
  RunningInstance next = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  const long long takeoverMs = MillisecondsSince(started);
  const int refreshes = TakePosted(foreign, WM_TRAYREFRESH, WM_TRAYREFRESH);
  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  const tqtest::TableRecord* record = tqtest::RecordOf(table, printer.Name());
  std::printf(
      "[figure] record holding another program's live window: the removal posted it %d "
      "WM_CLOSE, the start %s in %lld ms and posted it %d refresh messages\n",
      closes, next.frame != nullptr ? "ran" : "did not run", takeoverMs, refreshes);
  EXPECT_NE(next.frame, nullptr);
  EXPECT_EQ(refreshes, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->windows[2], ValueOf(next.frame));
  EXPECT_TRUE(EndInstance(next.process));
  DestroyWindow(foreign);
}

}  // namespace
}  // namespace tqe2e
