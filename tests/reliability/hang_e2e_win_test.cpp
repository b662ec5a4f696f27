// What must never stop a running instance's window for good or for long: a utility function that
// sends a message to every window while the instance closes, a print server that answers slowly,
// a message loop ended by a stray quit, another process giving the utility semaphore's count back.
// While each case runs, another thread of the test sends the instance's window a message again and
// again, as any program that broadcasts to every window does; each case prints its figures: the
// time to close and the longest time the window did not answer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "e2e_spooler_fault_win.h"
#include "kit_records_win.h"
#include "reliability_e2e_win.h"
#include "spooler_fault_control.h"
#include "tray_e2e_win.h"

namespace tqe2e {
namespace {

using Clock = std::chrono::steady_clock;

// Sends WINDOW a message every few milliseconds from a thread of its own, until the window is gone
// or Stop: the longest time between two answers is how long the window did not answer.
class Pinger {
 public:
  explicit Pinger(HWND window) : window_(window), thread_([this] { Run(); }) {}
  ~Pinger() { Stop(); }
  Pinger(const Pinger&) = delete;
  Pinger& operator=(const Pinger&) = delete;

  // The longest time without an answer, the last stretch up to now (or to the window's end)
  // included.
  long long LongestSilenceMs() {
    Stop();
    return longestMs_;
  }
  int Answers() {
    Stop();
    return answers_;
  }

 private:
  void Run() {
    Clock::time_point last = Clock::now();
    while (!stop_ && IsWindow(window_)) {
      DWORD_PTR result = 0;
      const bool answered =
          SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 250, &result) != 0;
      const Clock::time_point now = Clock::now();
      if (!answered && !IsWindow(window_)) {
        break;
      }
      longestMs_ = std::max<long long>(
          longestMs_, std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
      if (answered) {
        ++answers_;
        last = now;
      }
      Sleep(20);
    }
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
  }

  HWND window_;
  std::atomic<bool> stop_{false};
  long long longestMs_ = 0;
  int answers_ = 0;
  std::thread thread_;
};

class HangE2E : public TrayE2E {
 protected:
  void SetUp() override {
    TrayE2E::SetUp();
    tqtest::ClearRecords();
  }

  // An instance for PRINTER that runs the nozzle check, kept waiting by HOLD; no frame when it
  // does not get that far.
  static RunningInstance StartWithHeldCall(const KitPrinter& printer, const KitUtilityHold& hold) {
    RunningInstance running;
    if (!hold.Held()) {
      return running;
    }
    running = tqe2e::StartRunning(InstanceArguments(printer.Name()));
    if (running.frame == nullptr ||
        !PostMessageW(running.frame, WM_COMMAND, kNozzleCheckCommand, 0) ||
        tqtest::WaitForRecords(L"UtilityHeld", 1).size() != 1) {
      running.frame = nullptr;
    }
    return running;
  }
};

// A maintenance function that tells every window it has run (TQUTILB.DLL in the place of the
// driver's utility module), while the instance closes because its printer was removed: the close
// lets the icon go at once and answers the function's message, so the call ends and the process
// with it.
TEST_F(HangE2E, BroadcastingUtilityCallDuringTheClose) {
  std::string broadcasting;
  ASSERT_TRUE(tqe2e::ReadBytes(tqtest::KitDir() + L"\\TQUTILB.DLL", broadcasting));
  const tqe2e::DriverFile utility(L"TQUTIL.DLL");
  ASSERT_TRUE(utility.Overwrite(broadcasting));
  KitPrinter printer(L"TQ Hang Broadcast");
  const KitUtilityHold hold;
  RunningInstance running = StartWithHeldCall(printer, hold);
  ASSERT_NE(running.frame, nullptr) << "no utility call held";

  Pinger pinger(running.frame);
  const Clock::time_point closing = Clock::now();
  ASSERT_TRUE(PostMessageW(running.frame, WM_CLOSE, 0, 0));
  ASSERT_TRUE(WaitForLogLine(running.process, "CUtyCall::CheckUtyCall", kStartTimeoutMs));
  const long long iconGoneMs =
      WaitForTrayIconCount(baseIcons_, kStartTimeoutMs) ? MillisecondsSince(closing) : -1;
  // The function goes on and sends its message to every window, the closing frame's among them.
  hold.Release();
  const Clock::time_point released = Clock::now();
  DWORD exitCode = 1;
  const bool ended = running.process.WaitForExit(20000, &exitCode);
  const long long endMs = MillisecondsSince(released);
  const long long silentMs = pinger.LongestSilenceMs();
  const bool answered = !tqtest::RecordsOf(L"UtilityBroadcast").empty();
  std::printf(
      "[figure] utility call broadcasting during the close: the icon gone %lld ms after WM_CLOSE, "
      "the process %s %lld ms after the call went on, its message %s; the window did not answer "
      "for at most %lld ms\n",
      iconGoneMs, ended ? "ended" : "still waited", endMs, answered ? "answered" : "not answered",
      silentMs);
  if (!ended) {
    running.process.Kill();
  }
  EXPECT_TRUE(ended) << "the close and the utility function wait for each other";
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(answered);
  EXPECT_GE(iconGoneMs, 0) << "the icon stayed while the call ran";
}

// A maintenance function that does not return (the kit's waits up to 60 s for its hold): the close
// waits for it a bounded time, then the process ends, and the call with it, without freeing what
// the call still uses (an end that freed it would crash, and end with another code).
TEST_F(HangE2E, AUtilityCallThatDoesNotReturnEndsWithTheProcess) {
  KitPrinter printer(L"TQ Hang Endless Call");
  const KitUtilityHold hold;
  RunningInstance running = StartWithHeldCall(printer, hold);
  ASSERT_NE(running.frame, nullptr) << "no utility call held";
  Pinger pinger(running.frame);
  const Clock::time_point closing = Clock::now();
  ASSERT_TRUE(PostMessageW(running.frame, WM_CLOSE, 0, 0));
  const bool waited = !running.process.WaitForExit(5000);
  DWORD exitCode = 1;
  const bool ended = running.process.WaitForExit(40000, &exitCode);
  const long long closeMs = MillisecondsSince(closing);
  const bool cut = tqtest::RecordsOf(L"UtilityReleased").empty();
  const bool said = HasLine(LogLinesOf(running.process),
                            "CTrayIconApp : the utility call still runs, the process ends with it");
  std::printf(
      "[figure] utility call that does not return during the close: the process %s %lld ms after "
      "WM_CLOSE (exit code %lu), the call %s; the window did not answer for at most %lld ms\n",
      ended ? "ended" : "still waited", closeMs, static_cast<unsigned long>(exitCode),
      cut ? "ended with it" : "returned first", pinger.LongestSilenceMs());
  hold.Release();
  EXPECT_TRUE(waited) << "the close did not wait for the call";
  EXPECT_TRUE(ended);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(cut);
  EXPECT_TRUE(said);
}

// A print server that answers every open of the printer only after 15 s: the mask check every
// 3 s and the presence check hold the window's thread at most about 2 s, answer sent messages
// meanwhile, and change nothing.
TEST_F(HangE2E, SlowSpoolerUnderARunningInstance) {
  tqe2e::FaultySpooler spooler;
  ASSERT_TRUE(spooler) << Narrow(spooler.Error());
  KitPrinter printer(L"TQ Hang Slow Spooler");
  ASSERT_TRUE(printer.WriteAutostart());
  std::wstring runValue;
  ASSERT_TRUE(ReadRunValue(printer.Name(), runValue));
  const std::wstring file = printer.RunValueFile();
  tqe2e::Process instance = tqe2e::StartProcess(spooler.CommandLineOf(runValue));
  const HWND frame = WaitForRunning(instance);
  ASSERT_NE(frame, nullptr);

  constexpr DWORD kSlowMs = 15000;
  constexpr DWORD kWatchedMs = 12000;  // four mask checks
  ASSERT_TRUE(
      spooler.SetDelays(L"OpenPrinterW@" + printer.Name() + L"=" + std::to_wstring(kSlowMs)));
  long long silentMs = 0;
  int answers = 0;
  {
    Pinger pinger(frame);
    Sleep(kWatchedMs);
    silentMs = pinger.LongestSilenceMs();
    answers = pinger.Answers();
  }
  std::size_t slowCalls = 0;
  for (const tqtest::Record& record : tqtest::RecordsOf(tqfault::kDelayRecord)) {
    slowCalls += record.size() >= 5 && record[1] == std::to_wstring(instance.Id()) ? 1 : 0;
  }
  const bool running = instance.Running();
  // Closing while the server is still slow: the last presence check is bounded as well.
  const Clock::time_point closing = Clock::now();
  ASSERT_TRUE(PostMessageW(frame, WM_CLOSE, 0, 0));
  DWORD exitCode = 1;
  const bool ended = instance.WaitForExit(kWatchEndMs, &exitCode);
  const long long closeMs = MillisecondsSince(closing);
  spooler.SetDelays(L"");
  std::wstring data;
  const bool kept = ReadRunValue(printer.Name(), data) && FileExists(file) &&
                    !TargetKeyOf(printer.Name()).empty();
  std::printf(
      "[figure] print server answering opens after %lu ms, for %lu ms under a running "
      "instance: %zu opens were slow, the window did not answer for at most %lld ms (%d "
      "answers); the instance %s, closed in %lld ms; autostart and target %s\n",
      static_cast<unsigned long>(kSlowMs), static_cast<unsigned long>(kWatchedMs), slowCalls,
      silentMs, answers, running ? "ran on" : "ended", closeMs, kept ? "kept" : "removed");
  if (!ended) {
    instance.Kill();
  }
  EXPECT_GT(slowCalls, 0u) << "the instance never met the slow server";
  EXPECT_TRUE(running);
  // A window that answers nothing for the whole of a slow open is the fault; a busy machine may
  // stretch the answers' spacing, never to that.
  EXPECT_LT(silentMs, static_cast<long long>(kSlowMs) / 2);
  EXPECT_TRUE(ended);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(kept);
}

// A double click on the icon while the print server answers opens only after 15 s: the click's
// presence check holds the window at most about 2 s, and the status window, which would ask the
// server again, is not opened while it has not answered.
TEST_F(HangE2E, DoubleClickWhileThePrintServerIsSlow) {
  tqe2e::FaultySpooler spooler;
  ASSERT_TRUE(spooler) << Narrow(spooler.Error());
  KitPrinter printer(L"TQ Hang Slow Click");
  tqe2e::Process instance =
      tqe2e::StartProcess(L"\"" + spooler.Program() + L"\" " + InstanceArguments(printer.Name()));
  const HWND frame = WaitForRunning(instance);
  ASSERT_NE(frame, nullptr);
  constexpr DWORD kSlowMs = 15000;
  ASSERT_TRUE(
      spooler.SetDelays(L"OpenPrinterW@" + printer.Name() + L"=" + std::to_wstring(kSlowMs)));
  long long silentMs = 0;
  {
    Pinger pinger(frame);
    const Clock::time_point clicked = Clock::now();
    // As the shell reports a double click on the icon.
    ASSERT_TRUE(PostMessageW(frame, WM_TRAYNOTIFY, 0, 515));
    Sleep(6000);
    silentMs = pinger.LongestSilenceMs();
    std::printf(
        "[figure] double click while the print server is slow: the window did not answer "
        "for at most %lld ms of the %lld ms after the click\n",
        silentMs, MillisecondsSince(clicked));
  }
  const std::size_t launches = tqtest::RecordsOf(L"TQLAUNCH.EXE").size();
  const bool said =
      HasLine(LogLinesOf(instance),
              "CMainFrame::OnTrayNotify : no answer from the spooler, nothing opened");
  spooler.SetDelays(L"");
  std::printf("[figure] the status window %s while the server did not answer\n",
              launches == 0 ? "was not opened" : "was opened");
  EXPECT_LT(silentMs, static_cast<long long>(kSlowMs) / 2);
  EXPECT_EQ(launches, 0u);
  EXPECT_TRUE(said);
  EXPECT_TRUE(instance.Running());
  EXPECT_TRUE(EndInstance(instance));
}

// A stray quit message ends the message loop without WM_DESTROY: the instance still gives up its
// record in the table and takes its icon out of the tray.
TEST_F(HangE2E, StrayQuitReleasesTheRecordAndTheIcon) {
  KitPrinter printer(L"TQ Hang Stray Quit");
  RunningInstance running = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(running.frame, nullptr);
  const tqtest::TableHolder holder(DefaultTableName());
  ASSERT_TRUE(holder);
  const DWORD thread = GetWindowThreadProcessId(running.frame, nullptr);
  const Clock::time_point quit = Clock::now();
  ASSERT_TRUE(PostThreadMessageW(thread, WM_QUIT, 0, 0));
  DWORD exitCode = 1;
  const bool ended = running.process.WaitForExit(kEndTimeoutMs, &exitCode);
  const long long endMs = MillisecondsSince(quit);
  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  const tqtest::TableRecord* record = tqtest::RecordOf(table, printer.Name());
  const bool recordFreed = record == nullptr || record->windows[tq::kMapOwnSlot] == 0;
  const bool iconGone = WaitForTrayIconCount(baseIcons_, 5000);
  std::printf("[figure] stray quit: the instance %s %lld ms after it; its record %s, its icon %s\n",
              ended ? "ended" : "still ran", endMs, recordFreed ? "freed" : "kept its window",
              iconGone ? "gone" : "left in the tray");
  EXPECT_TRUE(ended);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(recordFreed);
  EXPECT_TRUE(iconGone);
}

// Another process gives the printer's utility semaphore back while the instance's call runs: no
// second call starts on the same texts, and the close waits for the first.
TEST_F(HangE2E, UtilitySemaphoreGivenBackElsewhere) {
  KitPrinter printer(L"TQ Hang Given Back");
  const KitUtilityHold hold;
  RunningInstance running = StartWithHeldCall(printer, hold);
  ASSERT_NE(running.frame, nullptr) << "no utility call held";
  {
    const tq::UniqueKernelHandle elsewhere(
        OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, printer.Name().c_str()));
    ASSERT_TRUE(elsewhere);
    ASSERT_TRUE(ReleaseSemaphore(elsewhere.Get(), 1, nullptr));
  }
  ASSERT_TRUE(PostMessageW(running.frame, WM_COMMAND, kNozzleCheckCommand, 0));
  EXPECT_TRUE(NeverWithin(3000, "a second utility call",
                          [] { return tqtest::RecordsOf(L"UtilityHeld").size() > 1; }));

  Pinger pinger(running.frame);
  ASSERT_TRUE(PostMessageW(running.frame, WM_CLOSE, 0, 0));
  const bool waited = !running.process.WaitForExit(2000);
  hold.Release();
  const Clock::time_point released = Clock::now();
  DWORD exitCode = 1;
  const bool ended = running.process.WaitForExit(kEndTimeoutMs, &exitCode);
  const long long endMs = MillisecondsSince(released);
  const std::size_t calls = tqtest::RecordsOf(L"UtilityHeld").size();
  std::printf(
      "[figure] utility semaphore given back elsewhere during a call: %zu calls ran; the close "
      "%s the call and ended %lld ms after it went on; the window did not answer for at most "
      "%lld ms\n",
      calls, waited ? "waited for" : "did not wait for", endMs, pinger.LongestSilenceMs());
  EXPECT_EQ(calls, 1u);
  EXPECT_TRUE(waited);
  EXPECT_TRUE(ended);
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
}  // namespace tqe2e
