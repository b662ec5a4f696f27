// Faults that last a moment while an instance starts, and must never cost its printer the icon or
// the user's settings: the printer module away at the first start, another start naming its new
// target while a sweep looks, a spooler failing for a while at each step, the table's lock held
// elsewhere, a notification area busy at logon, a name too long for the tooltip, pooled and
// port-less printers. Each case prints its figure.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "busy_notification_area_win.h"
#include "e2e_spooler_fault_win.h"
#include "reliability_e2e_win.h"
#include "targets_locked_win.h"

namespace tqe2e {
namespace {

using tqtest::WaitUntil;
using Clock = std::chrono::steady_clock;

class StartupFaultsE2E : public tqe2e::TrayE2E {
 protected:
  void SetUp() override {
    tqe2e::TrayE2E::SetUp();
    tqtest::ClearRecords();
  }
};

// A passing fault at a printer's first logon: the printer module away (a driver upgrade replacing
// its files), which leaves the new target without its defaults, or a targets' key that may be read
// but not written, so that no target can be made. The start-up ends quietly and keeps the
// autostart; the next logon, the fault gone, makes or fills in the target and shows the icon.
TEST_F(StartupFaultsE2E, FaultAtTheFirstLogonCostsNothing) {
  // A fault that lasts while its object lives.
  struct Fault {
    virtual ~Fault() = default;
    virtual bool On() const = 0;
  };
  struct ModuleAway final : Fault {
    DriverFile module{L"TQPRN.DLL"};
    bool removed = module.Remove();
    bool On() const override { return removed; }
  };
  struct TargetsLocked final : Fault {
    tqtest::TargetsLocked locked;
    bool On() const override { return locked.Locked(); }
  };
  const struct {
    const char* what;
    std::function<std::unique_ptr<Fault>()> fault;
    bool targetAfter;  // the first logon leaves a target (without its defaults)
  } cases[] = {
      {"without the printer module", [] { return std::make_unique<ModuleAway>(); }, true},
      {"with no target to be made", [] { return std::make_unique<TargetsLocked>(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::ClearRecords();
    KitPrinter printer(L"TQ Rel First Logon");
    ASSERT_TRUE(printer.WriteAutostart());
    const std::wstring file = printer.RunValueFile();
    Observed first;
    {
      const std::unique_ptr<Fault> fault = c.fault();
      ASSERT_TRUE(fault->On());
      tqe2e::Process logon = printer.StartFromRunValue();
      first = Observe(logon);
    }
    const Registrations afterFirst = RegistrationsOf(printer, file);
    std::printf("[figure] first logon %s: %s, start-up result %d; %s\n", c.what,
                NameOf(first.outcome), first.startUpResult, afterFirst.Text().c_str());
    EXPECT_EQ(first.outcome, Outcome::kEndedQuietly) << first.detail;
    EXPECT_EQ(first.startUpResult, 0);
    EXPECT_TRUE(afterFirst.runValue);
    EXPECT_TRUE(afterFirst.commandFile);
    EXPECT_EQ(afterFirst.target, c.targetAfter);
    EXPECT_FALSE(afterFirst.iconSetting) << "nothing switched the icon off";

    const Clock::time_point started = Clock::now();
    tqe2e::Process next = printer.StartFromRunValue();
    const HWND frame = WaitForRunning(next);
    const long long iconMs = MillisecondsSince(started);
    const Registrations afterNext = RegistrationsOf(printer, file);
    std::printf("[figure] the next logon, the fault gone: %s, icon after %lld ms; %s\n",
                frame != nullptr ? "running" : "not running", iconMs, afterNext.Text().c_str());
    EXPECT_NE(frame, nullptr);
    EXPECT_TRUE(afterNext.AllKept()) << afterNext.Text();
    EXPECT_FALSE(tqtest::RecordsOf(L"PrSetRegDefaultValue").empty())
        << "the module fills in the target at the next start";
    EXPECT_TRUE(EndInstance(next));
  }
}

// Another start (of ours or another program) has made its printer's target and not yet named it
// while a first start sweeps stale targets: the sweep looks again after its pause, and the target,
// named by then, stays with the settings of its printer.
TEST_F(StartupFaultsE2E, TargetMadeAMomentAgoSurvivesAnotherStartsSweep) {
  KitPrinter named(L"TQ Rel Sweep Named Later");
  KitPrinter fresh(L"TQ Rel Sweep First Start");
  const std::wstring target =
      std::wstring(tq::AsWide(tq::kLocalTargetKey)) + L"\\P0000000000000077";
  const tq::UniqueKey key([&] {
    HKEY made = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, target.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &made, nullptr);
    return made;
  }());
  ASSERT_TRUE(key);

  const Clock::time_point started = Clock::now();
  tqe2e::Process instance = tqe2e::StartTray(InstanceArguments(fresh.Name()));
  ASSERT_TRUE(instance);
  // The other start names its target while the sweep waits to look again.
  const bool looked = WaitForLogLine(
      instance, "PurgeStaleTargets : targets without a name, looked at again after ms : 1000",
      tqe2e::kStartTimeoutMs);
  const std::wstring name = named.Name();
  RegSetValueExW(key.Get(), L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                 static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
  const HWND frame = WaitForRunning(instance);
  const long long iconMs = MillisecondsSince(started);
  const bool kept = TargetKeyOf(named.Name()) == target;
  std::printf(
      "[figure] a target named a moment after a sweep's first look: %s; the sweeping start %s, "
      "icon after %lld ms\n",
      kept ? "kept" : "deleted", frame != nullptr ? "runs" : "does not run", iconMs);
  EXPECT_TRUE(looked) << "the sweep did not look again";
  EXPECT_TRUE(kept);
  EXPECT_NE(frame, nullptr);
  EXPECT_TRUE(EndInstance(instance));
}

// Every spooler question on the start path, failing for a while and then answering: the command
// line's driver and port lookup, the add-on's list of drivers, the setup data's lookups (the
// model, the table's name, the profile), the table's name, every call at once. Each start still
// shows the icon, and nothing is removed.
TEST_F(StartupFaultsE2E, SpoolerFailingForAWhileAtEachStepStillShowsTheIcon) {
  tqe2e::FaultySpooler spooler;
  ASSERT_TRUE(spooler) << Narrow(spooler.Error());
  KitPrinter printer(L"TQ Rel Slow Steps");
  const std::wstring name = Quoted(printer.Name());
  // Only the printer's name: the driver, port and model come from the spooler and the setup data.
  const std::wstring bare = L"/P " + name;
  const std::wstring whole = InstanceArguments(printer.Name());
  const struct {
    const char* what;
    std::wstring faults;
    std::wstring arguments;
  } cases[] = {
      {"every call for half a second", L"*=1722,ms=500", bare},
      {"the driver and port lookup", L"GetPrinterW:2=1722,times=3", bare},
      {"the add-on's list of drivers", L"EnumPrinterDriversW:2=1722,times=3", bare},
      {"the model's lookup in the setup data", L"GetPrinterDriverW:3=1722,times=3", bare},
      {"the table's name", L"GetPrinterW:2=1722,times=3", whole},
      {"the driver profile's lookup", L"GetPrinterDriverW:3=1722,after=1,times=3", whole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::ClearRecords();
    ASSERT_TRUE(spooler.SetFaults(c.faults));
    const Clock::time_point started = Clock::now();
    tqe2e::Process instance = tqe2e::StartProcess(Quoted(spooler.Program()) + L" " + c.arguments);
    ASSERT_TRUE(instance);
    const HWND frame = WaitForRunning(instance);
    const long long iconMs = MillisecondsSince(started);
    const std::size_t failed = FailedCalls(instance.Id()).size();
    spooler.SetFaults(L"");
    const bool targetOn = [&] {
      DWORD enable = 0;
      return ReadTargetNumber(printer.Name(), L"TrayIconEnable", enable) && enable != 0;
    }();
    std::printf("[figure] spooler failing at %s (%zu calls failed): %s, icon after %lld ms%s\n",
                c.what, failed, frame != nullptr ? "running" : "no icon", iconMs,
                targetOn ? ", icon setting kept" : ", icon setting lost");
    EXPECT_GT(failed, 0u) << "the start-up never met the fault";
    EXPECT_NE(frame, nullptr);
    EXPECT_TRUE(targetOn);
    EXPECT_TRUE(EndInstance(instance));
  }
}

// The lock our instances take around the table, held by another start for longer than its bound
// (a start that hangs), while the printer's record is claimed: the start that waited out the
// bound does not take the claim over (two icons for one printer), and ends quietly. Once the lock
// is free, a claim left behind is taken over.
TEST_F(StartupFaultsE2E, ALockNotHadTakesOverNoClaimedRecord) {
  KitPrinter printer(L"TQ Rel Claimed");
  tqtest::TableHolder holder(tqe2e::DefaultTableName());
  ASSERT_TRUE(holder);
  ASSERT_TRUE(WriteOwnRecord(printer.Name(), tq::kMapClaimed));
  const tq::UniqueKernelHandle lock(
      CreateMutexW(nullptr, TRUE, L"TQTrayTableLock_KvxV5MapFile_Ink"));
  ASSERT_TRUE(lock);

  const Clock::time_point started = Clock::now();
  tqe2e::Process waiting = tqe2e::StartTray(InstanceArguments(printer.Name()));
  ASSERT_TRUE(waiting);
  const Observed seen = Observe(waiting);
  const long long endMs = MillisecondsSince(started);
  tqtest::InstanceTable table;
  ASSERT_TRUE(tqe2e::ReadTable(table));
  const tqtest::TableRecord* record = tqtest::RecordOf(table, printer.Name());
  const bool claimKept = record != nullptr && record->windows[2] == tq::kMapClaimed;
  std::printf(
      "[figure] the table's lock held elsewhere, the record claimed: %s after %lld ms, start-up "
      "result %d, the claim %s\n",
      NameOf(seen.outcome), endMs, seen.startUpResult, claimKept ? "left as it was" : "taken");
  EXPECT_EQ(seen.outcome, Outcome::kEndedQuietly) << seen.detail;
  EXPECT_EQ(seen.startUpResult, 0);
  EXPECT_TRUE(claimKept);
  EXPECT_TRUE(HasLine(LogLinesOf(waiting), "exit : CheckMapPrinter(3)"));

  ReleaseMutex(lock.Get());
  tqe2e::Process next = tqe2e::StartTray(InstanceArguments(printer.Name()));
  EXPECT_NE(WaitForRunning(next), nullptr);
  EXPECT_TRUE(EndInstance(next));
}

// The notification area busy at logon: the instance runs without its icon and adds it once the
// area is there, when it says so ("TaskbarCreated") or at the next offer.
TEST_F(StartupFaultsE2E, NotificationAreaBusyAtLogonStillGetsTheIcon) {
  KitPrinter printer(L"TQ Rel Busy Tray");
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "the area says it is there" : "the icon offered again");
    tqtest::BusyNotificationArea busy;
    ASSERT_TRUE(busy.InFront());
    tqe2e::Process instance = tqe2e::StartTray(InstanceArguments(printer.Name()));
    ASSERT_TRUE(instance);
    const bool refused = WaitForLogLine(
        instance, "CMainFrame::SetTrayIcon : the notification area did not take the icon",
        tqe2e::kStartTimeoutMs);
    const bool running =
        refused && WaitForLogLine(instance, tqe2e::kRunningLine, tqe2e::kStartTimeoutMs);
    busy.Go();
    const Clock::time_point there = Clock::now();
    if (announced) {
      PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    }
    const HWND frame = WaitForRunning(instance);
    const long long iconMs = MillisecondsSince(there);
    std::printf(
        "[figure] notification area busy at the start (%s): the instance %s, its icon %lld ms "
        "after the area was there\n",
        announced ? "then TaskbarCreated" : "then no word", running ? "ran" : "did not run",
        iconMs);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(running);
    EXPECT_NE(frame, nullptr);
    EXPECT_TRUE(EndInstance(instance));
  }
}

// A printer name of 150 characters, which the spooler takes: the icon shows with the name cut to
// end in "...".
TEST_F(StartupFaultsE2E, LongPrinterNameShowsTheIconWithACutTooltip) {
  KitPrinter printer(L"TQ Rel " + std::wstring(143, L'N'));
  ASSERT_EQ(printer.Name().size(), 150u);
  tqe2e::RunningInstance running = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  std::wstring tip;
  std::wstring error;
  const bool read =
      running.icon != nullptr && tqe2e::ReadTrayTooltip(running.icon, 10000, tip, error);
  std::printf("[figure] a printer name of 150 characters: %s, tooltip of %zu characters\n",
              running.frame != nullptr ? "icon shown" : "no icon", tip.size());
  ASSERT_NE(running.frame, nullptr);
  ASSERT_TRUE(read) << Narrow(error);
  EXPECT_EQ(tip, printer.Name().substr(0, 124) + L"...");
}

// A pooled printer whose ports do not fit 259 characters, and a printer that reports no port,
// started with their names alone or without a driver: each runs, and its status window gets a
// port: the pool's first, or the one the command line gave.
TEST_F(StartupFaultsE2E, PooledAndPortlessPrintersRunAndTheirStatusWindowGetsAPort) {
  std::wstring ports = L"LPT1:,LPT2:";
  while (ports.size() < 300) {
    ports += L",FILE:";
  }
  const std::wstring pooled = L"TQ Rel Pooled";
  const std::wstring portless = L"TQ Rel Portless";
  ASSERT_TRUE(
      tqtest::RunKitInstall(L"printer " + Quoted(pooled) + L" " + Quoted(ports) + L" KX-1000"));
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer " + Quoted(portless) + L" \"\" KX-1000"));
  struct Removal {
    std::wstring a, b;
    ~Removal() {
      tqtest::RunKitInstall(L"remove " + Quoted(a));
      tqtest::RunKitInstall(L"remove " + Quoted(b));
    }
  } removal{pooled, portless};
  const struct {
    const char* what;
    std::wstring printer;
    std::wstring arguments;
    std::wstring port;
  } cases[] = {
      {"pooled, its name alone", pooled, L"/P " + Quoted(pooled), L"LPT1:"},
      {"port-less, no driver given", portless,
       L"/P " + Quoted(portless) + L" /O \"LPT3:\" /M \"KX-1000\"", L"LPT3:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::ClearRecords();
    tqe2e::RunningInstance running = tqe2e::StartRunning(c.arguments);
    std::printf("[figure] %s: %s\n", c.what, running.frame != nullptr ? "running" : "no icon");
    EXPECT_NE(running.frame, nullptr);
    if (running.frame == nullptr) {
      continue;
    }
    PostMessageW(running.frame, WM_TRAYNOTIFY, 0, tq::kTrayLeftDoubleClick);
    const std::vector<tqtest::Record> launches = tqtest::WaitForRecords(L"TQLAUNCH.EXE", 1);
    ASSERT_EQ(launches.size(), 1u);
    const std::wstring status = L"/P" + std::to_wstring(c.printer.size()) + L" " +
                                Quoted(c.printer) + L"\n/O" + std::to_wstring(c.port.size()) +
                                L" " + Quoted(c.port) + L"\n/M7 \"KX-1000\"\n";
    EXPECT_EQ(tqtest::RecordedFileBytes(launches[0]), tqtest::Utf16FileBytes(status));
  }
}

}  // namespace
}  // namespace tqe2e
