// Twenty idle instances of ours against twenty bare programs that make the same spooler checks on
// the same timers ("/WATCH": the printer opened every "TrayIconEndTime" ms of the driver profile,
// and opened with its mask value read every 3000 ms), all forty running at once in one Wine
// session, so that whatever else the machine does falls on both. After the start-ups have settled,
// the CPU time each group uses over SECONDS of wall time (utime and stime of their Linux processes,
// every thread) is printed as "idle cpu of twenty instances ratio to floor: X.XX x", with the
// seconds per hour of one instance and the CPU time of the session's wineserver meanwhile, which
// serves both groups' requests.
//
//   bench_idle_win KITINSTALL SECONDS
//
// The printers "KX Logon 001" to "KX Logon 020" of the sample driver are added when missing; our
// instances start from the Run values that "kitinstall autostart" writes, the log off. The bare
// program is found beside this program.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bare_tray_win.h"
#include "base/wide_text_win.h"
#include "bench_support_win.h"
#include "driver/profile_locations.h"
#include "driver/spooler_printer_info_win.h"
#include "e2e_process_win.h"
#include "e2e_run_key_win.h"
#include "e2e_tray_win.h"
#include "e2e_window_win.h"
#include "frame/main_frame_win.h"
#include "test_driver_win.h"
#include "test_text.h"

namespace {

using bench::Poll;
using bench::Quoted;
using bench::Run;

constexpr int kPrograms = 20;
constexpr DWORD kStartTimeoutMs = 120000;
constexpr DWORD kCloseTimeoutMs = 60000;
// After the last icon: the start-ups' own work (our menu builds) is over before the clock starts.
constexpr DWORD kSettleMs = 10000;

// The printer check's interval our instance of PRINTER takes: "TrayIconEndTime" of the section of
// the printers' model in the driver profile the product's own lookup finds; 0 when there is none.
UINT PrinterCheckIntervalMs(const std::wstring& printer) {
  const std::u16string name = tq::AsU16(printer.c_str());
  const std::u16string model = tq::AsU16(bench::kLogonPrinterModel);
  tq::Text260 driver;
  tq::Text260 profile;
  if (GetPrinterDriverName(name, driver) == 0 ||
      GetDatPath(tqtest::RealProfileSources(), driver.View(), model, name, profile) == 0) {
    return 0;
  }
  return GetPrivateProfileIntW(bench::kLogonPrinterModel, L"TrayIconEndTime", 0,
                               tq::AsWide(profile.CStr()));
}

double CpuSecondsOfAll(const std::vector<unsigned long>& pids) {
  double seconds = 0.0;
  for (const unsigned long pid : pids) {
    seconds += std::max(0.0, bench::CpuSecondsOf(pid));
  }
  return seconds;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || _wtoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: bench_idle_win KITINSTALL SECONDS\n");
    return 2;
  }
  const std::wstring kitinstall = argv[1];
  const int seconds = _wtoi(argv[2]);
  const std::wstring bare = bench::OwnFolder() + L"bench_bare_tray.exe";

  if (!bench::AddLogonPrinters(kitinstall, kPrograms)) {
    return 1;
  }
  const UINT interval = PrinterCheckIntervalMs(bench::LogonPrinterName(0));
  std::printf("idle: printer check every %u ms (the driver profile's), mask check every %u ms\n",
              interval, tq::kMaskCheckInterval);

  // Both groups at once, ours and a bare program in turn.
  const std::size_t baseIcons = tqe2e::TrayIconWindows().size();
  std::vector<tqe2e::Process> started;
  for (int i = 0; i < kPrograms; ++i) {
    const std::wstring printer = bench::LogonPrinterName(i);
    std::wstring ours;
    if (!Run(Quoted(kitinstall) + L" autostart " + Quoted(printer)) ||
        !tqe2e::ReadRunValue(printer, ours)) {
      std::fprintf(stderr, "bench_idle_win: cannot write the autostart of %s\n",
                   tqtest::Narrow(printer).c_str());
      return 1;
    }
    started.push_back(tqe2e::StartProcess(ours));
    started.push_back(tqe2e::StartProcess(Quoted(bare) + L" " + Quoted(printer) + L" /WATCH " +
                                          std::to_wstring(interval)));
  }
  const std::size_t wanted = baseIcons + 2 * kPrograms;
  const bool allShown =
      Poll(kStartTimeoutMs, 100, [&] { return tqe2e::TrayIconWindows().size() >= wanted; });
  bool measured = allShown;
  if (!allShown) {
    std::fprintf(stderr, "bench_idle_win: %zu of %d icons shown\n",
                 tqe2e::TrayIconWindows().size() - baseIcons, 2 * kPrograms);
  } else {
    Sleep(kSettleMs);
    const std::vector<unsigned long> ourPids = bench::LinuxProcessesOf(L"trayicon.exe");
    const std::vector<unsigned long> barePids = bench::LinuxProcessesOf(L"bench_bare_tray.exe");
    const unsigned long server = bench::LinuxProcessOf(L"wineserver64");
    if (ourPids.size() != kPrograms || barePids.size() != kPrograms || server == 0) {
      std::fprintf(stderr,
                   "bench_idle_win: %zu and %zu Linux processes of the programs, wineserver %lu\n",
                   ourPids.size(), barePids.size(), server);
      measured = false;
    } else {
      std::printf("load before the idle minutes: %s", bench::LoadAverages().c_str());
      const double ours0 = CpuSecondsOfAll(ourPids);
      const double bare0 = CpuSecondsOfAll(barePids);
      const double server0 = bench::CpuSecondsOf(server);
      const ULONGLONG wall0 = GetTickCount64();
      Sleep(static_cast<DWORD>(seconds) * 1000);
      const double wall = static_cast<double>(GetTickCount64() - wall0) / 1000.0;
      const double ourCpu = CpuSecondsOfAll(ourPids) - ours0;
      const double bareCpu = CpuSecondsOfAll(barePids) - bare0;
      const double serverCpu = bench::CpuSecondsOf(server) - server0;
      std::printf("load after the idle minutes: %s", bench::LoadAverages().c_str());
      const bool allRunning =
          tqtest::TopLevelWindows(tq::kFrameClassName, tq::kFrameTitle).size() == kPrograms &&
          tqtest::TopLevelWindows(bench::kBareClassName, bench::kBareTitle).size() == kPrograms;
      if (!allRunning) {
        std::fprintf(stderr, "bench_idle_win: not all forty programs ran to the end\n");
        measured = false;
      }
      const double perHour = 3600.0 / wall / kPrograms;
      std::printf("idle cpu of twenty instances over %.0f s, our instances: %.2f s\n", wall,
                  ourCpu);
      std::printf("idle cpu of twenty instances over %.0f s, bare programs: %.2f s\n", wall,
                  bareCpu);
      std::printf(
          "idle cpu, seconds per hour of one instance: our instance %.2f s/h, bare program %.2f "
          "s/h; the wineserver, serving both groups, %.2f s in those %.0f s\n",
          ourCpu * perHour, bareCpu * perHour, serverCpu, wall);
      bench::PrintRatio("idle cpu of twenty instances", ourCpu, bareCpu);
    }
  }
  const bool closed =
      bench::CloseWindowsOf(tq::kFrameClassName, tq::kFrameTitle, kCloseTimeoutMs) &&
      bench::CloseWindowsOf(bench::kBareClassName, bench::kBareTitle, kCloseTimeoutMs);
  for (tqe2e::Process& process : started) {
    if (process.Running()) {
      process.Kill();
    }
  }
  bench::ClearRunKey();
  return measured && closed ? 0 : 1;
}
