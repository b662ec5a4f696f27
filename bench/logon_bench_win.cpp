// A logon of twenty printers, in one Wine session: twenty values of the current user's Run key
// started at once by the kit's "kitinstall logon", until all twenty icons are in the notification
// area. Our instances (their Run values and command files written by "kitinstall autostart")
// against twenty bare programs (Run values naming bench_bare_tray.exe), started the same way; the
// two take turns within each round, and the log stays off. Each figure is the median of ROUNDS
// logons of each, printed as "NAME: VALUE UNIT", with a "NAME ratio to floor: X.XX x" line.
//
// A last logon of ours with the log on shows what the figure holds beyond the programs' own work:
// each instance's start-up wait, read from its log (100 ms, and 1500 ms more when another
// instance's window already exists).
//
//   bench_logon_win KITINSTALL [ROUNDS]
//
// The printers "KX Logon 01" to "KX Logon 20" of the sample driver, whose driver must be
// installed, are added when missing. The bare program is found beside this program.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "bare_tray_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "bench_support_win.h"
#include "e2e_process_win.h"
#include "e2e_run_key_win.h"
#include "e2e_tray_win.h"
#include "e2e_window_win.h"
#include "frame/main_frame_win.h"
#include "menu/run_entry.h"
#include "process_start_win.h"
#include "test_text.h"

namespace {

using bench::Median;
using bench::Milliseconds;
using bench::Now;
using bench::Poll;
using bench::Quoted;
using bench::Run;

constexpr int kPrinters = 20;
constexpr DWORD kAllIconsTimeoutMs = 90000;
constexpr DWORD kCloseTimeoutMs = 30000;
// The start-up's longer wait: 100 ms and 1500 ms more.
constexpr double kLongWaitMs = 1600.0;

std::wstring PrinterName(int index) {
  wchar_t name[32];
  std::swprintf(name, 32, L"KX Logon %02d", index + 1);
  return name;
}

// True when the spooler opens a printer of NAME.
bool PrinterExists(const std::wstring& name) {
  tq::UniquePrinter printer;
  return OpenPrinterW(const_cast<wchar_t*>(name.c_str()), printer.Put(), nullptr) != FALSE;
}

// Deletes every value of the current user's Run key, and the command file each one names
// ("kitinstall autostart" writes one in the temporary folder per value); true when no value is
// left.
bool ClearRunKey() {
  tq::UniqueKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, tqe2e::kRunKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    key.Put()) != ERROR_SUCCESS) {
    return true;
  }
  wchar_t name[16384];
  DWORD length = 16384;
  while (RegEnumValueW(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS) {
    std::wstring data;
    if (tqe2e::ReadRunValue(name, data)) {
      const std::u16string file(tq::CommandFileOfRunValue(tq::AsU16View(data.c_str())));
      if (!file.empty()) {
        DeleteFileW(tq::AsWide(file));
      }
    }
    if (RegDeleteValueW(key.Get(), name) != ERROR_SUCCESS) {
      return false;
    }
    length = 16384;
  }
  return true;
}

bool WriteRunValue(const std::wstring& name, const std::wstring& commandLine) {
  return RegSetKeyValueW(
             HKEY_CURRENT_USER, tqe2e::kRunKey, name.c_str(), REG_SZ, commandLine.c_str(),
             static_cast<DWORD>((commandLine.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Starts COMMAND_LINE with its output going nowhere (the logon's lines of started processes).
tqe2e::Process StartQuietly(const std::wstring& commandLine) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  const tq::UniqueFile nowhere(CreateFileW(L"NUL", GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                           OPEN_EXISTING, 0, nullptr));
  if (!nowhere) {
    return {};
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = nowhere.Get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info = {};
  if (!tqtest::CreateProcessRetried(commandLine, true, 0, startup, info)) {
    return {};
  }
  const tq::UniqueKernelHandle thread(info.hThread);
  return tqe2e::Process(tq::UniqueKernelHandle(info.hProcess), info.dwProcessId);
}

// One of the two kinds of program a logon starts.
struct Kind {
  const char* name;
  const wchar_t* className;
  const wchar_t* title;
  // Writes the twenty Run values.
  std::function<bool()> writeRunValues;
};

struct Logon {
  double firstIconMs = 0.0;
  double allIconsMs = 0.0;
  // The processes of the twenty windows, in no particular order.
  std::vector<DWORD> processes;
};

// Closes every window of KIND as the printer software does, and waits until their processes
// have ended and BASE_ICONS are left in the notification area.
bool CloseAll(const Kind& kind, std::size_t baseIcons) {
  std::vector<tq::UniqueKernelHandle> processes;
  for (const HWND window : tqe2e::TopLevelWindows(kind.className, kind.title)) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    processes.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, id));
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  bool ended = true;
  for (const tq::UniqueKernelHandle& process : processes) {
    ended =
        ended && process && WaitForSingleObject(process.Get(), kCloseTimeoutMs) == WAIT_OBJECT_0;
  }
  return ended && Poll(kCloseTimeoutMs, 10, [&] {
           return tqe2e::TrayIconWindows().size() == baseIcons &&
                  tqe2e::TopLevelWindows(kind.className, kind.title).empty();
         });
}

// One logon: the Run key holds KIND's twenty values, "KITINSTALL logon" starts them, and the
// notification area is watched until it shows all twenty icons. The programs are left running.
bool LogOn(const Kind& kind, const std::wstring& kitinstall, std::size_t baseIcons, Logon& logon) {
  if (!ClearRunKey() || !kind.writeRunValues()) {
    std::fprintf(stderr, "bench_logon_win: cannot write the Run values of the %s\n", kind.name);
    return false;
  }
  if (tqe2e::TrayIconWindows().size() != baseIcons) {
    std::fprintf(stderr, "bench_logon_win: icons were left from a logon before\n");
    return false;
  }
  const LONG64 start = Now();
  tqe2e::Process starter = StartQuietly(Quoted(kitinstall) + L" logon");
  if (!starter) {
    std::fprintf(stderr, "bench_logon_win: cannot start kitinstall logon\n");
    return false;
  }
  LONG64 firstIcon = 0;
  const bool allShown = Poll(kAllIconsTimeoutMs, 1, [&] {
    const std::size_t icons = tqe2e::TrayIconWindows().size();
    if (firstIcon == 0 && icons > baseIcons) {
      firstIcon = Now();
    }
    return icons >= baseIcons + kPrinters;
  });
  const LONG64 end = Now();
  DWORD exitCode = 1;
  if (!starter.WaitForExit(kCloseTimeoutMs, &exitCode) || exitCode != 0 || !allShown) {
    std::fprintf(stderr, "bench_logon_win: the logon of the %s showed %zu of %d icons\n", kind.name,
                 tqe2e::TrayIconWindows().size() - baseIcons, kPrinters);
    return false;
  }
  logon.firstIconMs = Milliseconds(start, firstIcon);
  logon.allIconsMs = Milliseconds(start, end);
  logon.processes.clear();
  for (const HWND window : tqe2e::TopLevelWindows(kind.className, kind.title)) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    logon.processes.push_back(id);
  }
  return true;
}

bool MeasureLogon(const Kind& kind, const std::wstring& kitinstall, std::size_t baseIcons,
                  int round, std::vector<double>& allIconsMs) {
  Logon logon;
  const bool loggedOn = LogOn(kind, kitinstall, baseIcons, logon);
  if (loggedOn) {
    std::printf("%s logon %d: first icon after %.1f ms, all %d after %.1f ms\n", kind.name, round,
                logon.firstIconMs, kPrinters, logon.allIconsMs);
    allIconsMs.push_back(logon.allIconsMs);
  }
  // A failed logon may have started some of the programs: they go as well.
  const bool closed = CloseAll(kind, baseIcons);
  if (!closed) {
    std::fprintf(stderr, "bench_logon_win: the %s did not all close\n", kind.name);
  }
  return loggedOn && closed;
}

// Our logon once more with the log on: each instance's start-up wait from its log.
bool MeasureWaits(const Kind& ours, const std::wstring& kitinstall, std::size_t baseIcons) {
  if (!bench::SwitchLog(true)) {
    return false;
  }
  Logon logon;
  const bool loggedOn = LogOn(ours, kitinstall, baseIcons, logon);
  const std::vector<std::string> lines = bench::LogLines();
  int longWaits = 0;
  int shortWaits = 0;
  int unknown = 0;
  for (const DWORD process : logon.processes) {
    const double waited = bench::LoggedStartWaitMs(lines, process);
    if (waited < 0.0) {
      ++unknown;
    } else if (waited >= kLongWaitMs - 50.0) {
      ++longWaits;
    } else {
      ++shortWaits;
    }
  }
  if (loggedOn) {
    std::printf(
        "our instances logon with the log on: all %d icons after %.1f ms; start-up waits: %d of "
        "100 ms, %d of 1600 ms (another instance's window existed), %d not in the log\n",
        kPrinters, logon.allIconsMs, shortWaits, longWaits, unknown);
  }
  const bool closed = CloseAll(ours, baseIcons);
  bench::SwitchLog(false);
  return loggedOn && closed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_logon_win KITINSTALL [ROUNDS]\n");
    return 2;
  }
  const std::wstring kitinstall = argv[1];
  const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
  const std::wstring bare = bench::OwnFolder() + L"bench_bare_tray.exe";

  // Only the missing ones: kitinstall refuses a name that exists (a second run in a session).
  for (int i = 0; i < kPrinters; ++i) {
    if (!PrinterExists(PrinterName(i)) &&
        !Run(Quoted(kitinstall) + L" printer " + Quoted(PrinterName(i)) + L" LPT1: KX-1000")) {
      std::fprintf(stderr, "bench_logon_win: cannot add the printer %s\n",
                   tqtest::Narrow(PrinterName(i)).c_str());
      return 1;
    }
  }
  const Kind ours{"our instances", tq::kFrameClassName, tq::kFrameTitle, [&] {
                    for (int i = 0; i < kPrinters; ++i) {
                      if (!Run(Quoted(kitinstall) + L" autostart " + Quoted(PrinterName(i)))) {
                        return false;
                      }
                    }
                    return true;
                  }};
  const Kind bareKind{
      "bare programs", bench::kBareClassName, bench::kBareTitle, [&] {
        for (int i = 0; i < kPrinters; ++i) {
          if (!WriteRunValue(PrinterName(i), Quoted(bare) + L" " + Quoted(PrinterName(i)))) {
            return false;
          }
        }
        return true;
      }};

  // Wine's tray shows its window with the first icon; there may be none yet.
  const std::size_t baseIcons = tqe2e::TrayIconWindows().size();
  std::vector<double> ourLogons;
  std::vector<double> bareLogons;
  for (int round = 1; round <= rounds; ++round) {
    // Each takes the first turn in every other round.
    const bool oursFirst = round % 2 == 1;
    const Kind& first = oursFirst ? ours : bareKind;
    const Kind& second = oursFirst ? bareKind : ours;
    if (!MeasureLogon(first, kitinstall, baseIcons, round, oursFirst ? ourLogons : bareLogons) ||
        !MeasureLogon(second, kitinstall, baseIcons, round, oursFirst ? bareLogons : ourLogons)) {
      ClearRunKey();
      return 1;
    }
  }
  const bool waitsMeasured = MeasureWaits(ours, kitinstall, baseIcons);
  ClearRunKey();

  const double ourMedian = Median(ourLogons);
  const double bareMedian = Median(bareLogons);
  bench::PrintPair("logon of twenty printers to all icons", ourMedian, bareMedian, "ms", 1);
  bench::PrintRatio("logon of twenty printers to all icons", ourMedian, bareMedian);
  return waitsMeasured ? 0 : 1;
}
