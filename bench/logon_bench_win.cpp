// Logons of 1, 10, 20, 50 and 100 printers, in one Wine session: N values of the current user's
// Run key started at once by the kit's "kitinstall logon", until all N icons are in the
// notification area. Our instances (their Run values and command files written by "kitinstall
// autostart") against N bare programs started the same way with "/WAITS", so that both take the
// same start-up pause by the same rule (100 ms, and 1500 ms more while another program of the same
// kind has its window). The two take turns within each round, and the log stays off. For each N:
//
//   - the median of ROUNDS logons of each, as "logon of N printers, same waits, ...: VALUE ms", and
//     the time per printer (the logon's time over N); at the end, for all N,
//     "logon of N printers, same waits, ratio to floor: X.XX x" and what each printer more costs
//     from one size to the next;
//   - for each logon, the CPU time the started programs had used once all icons showed (a second
//     later, from /proc/PID/stat of their Linux processes) and the CPU time of the session's
//     wineserver meanwhile, which serves every program's registry, window and synchronisation
//     requests alone;
//   - the first logon of ours after the printers' monitoring targets were deleted: every instance
//     makes its target, and sweeps the others', as at the first logon after the printers were
//     installed (timed and printed apart, not in the medians; at the end against the same floor);
//   - one more logon of ours with the log on: how many instances took the longer pause, and where
//     each instance's start-up spent its time, phase by phase, from its log lines. The log's own
//     cost is in those phases: every line opens, appends and closes the file under a lock that all
//     instances share.
//
//   bench_logon_win KITINSTALL [ROUNDS [SIZES]]
//
// SIZES: the numbers of printers, comma-separated, ascending (default 1,10,20,50,100). The printers
// "KX Logon 001" and on, of the sample driver, whose driver must be installed, are added when
// missing. The bare program is found beside this program.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/start_wait.h"
#include "bare_tray_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "bench_support_win.h"
#include "e2e_log_win.h"
#include "e2e_process_win.h"
#include "e2e_run_key_win.h"
#include "e2e_tray_win.h"
#include "e2e_window_win.h"
#include "frame/main_frame_win.h"
#include "watch/run_entry.h"
#include "process_start_win.h"
#include "test_text.h"

namespace {

using bench::ClearRunKey;
using bench::Median;
using bench::Milliseconds;
using bench::Now;
using bench::Poll;
using bench::Quoted;
using bench::Run;
using bench::WriteRunValue;

constexpr int kDefaultSizes[] = {1, 10, 20, 50, 100};
// The single-instance table holds 499 printers.
constexpr int kMaxPrinters = 499;
constexpr DWORD kAllIconsTimeoutMs = 180000;
constexpr DWORD kCloseTimeoutMs = 60000;
// After the last icon: what the programs still do of their start-up (our menu build) is in their
// CPU time.
constexpr DWORD kSettleMs = 1000;
constexpr std::uint32_t kLongWaitMs = tq::kStartWaitMs + tq::kOtherInstanceWaitMs;
constexpr wchar_t kLocalTargets[] = L"Software\\TOLVA\\KVX3\\KVXData\\TVLTarget";

bool ReadFileBytes(const std::wstring& path, std::string& bytes) {
  const tq::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER size = {};
  if (!file || !GetFileSizeEx(file.Get(), &size)) {
    return false;
  }
  bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  return ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
         read == bytes.size();
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  const tq::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  return file &&
         WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// Our printers' autostarts as "kitinstall autostart" wrote them, once per printer: the Run value
// and its command file's bytes, written back before each later logon (a logon's instances delete
// their command files), so that a round of a hundred printers does not run the installer a
// hundred times.
class Autostarts {
 public:
  explicit Autostarts(const std::wstring& kitinstall) : kitinstall_(kitinstall) {}

  bool Write(int printers) {
    for (int i = 0; i < printers; ++i) {
      const std::wstring name = bench::LogonPrinterName(i);
      auto known = written_.find(name);
      if (known == written_.end()) {
        Entry entry;
        if (!Run(Quoted(kitinstall_) + L" autostart " + Quoted(name)) ||
            !tqe2e::ReadRunValue(name, entry.runValue)) {
          return false;
        }
        entry.file = tq::AsWide(
            std::u16string(tq::CommandFileOfRunValue(tq::AsU16View(entry.runValue.c_str()))));
        if (entry.file.empty() || !ReadFileBytes(entry.file, entry.bytes)) {
          return false;
        }
        written_.emplace(name, entry);
        continue;
      }
      if (!WriteFileBytes(known->second.file, known->second.bytes) ||
          !WriteRunValue(name, known->second.runValue)) {
        return false;
      }
    }
    return true;
  }

 private:
  struct Entry {
    std::wstring runValue;
    std::wstring file;
    std::string bytes;
  };
  std::wstring kitinstall_;
  std::map<std::wstring, Entry> written_;
};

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

// The CPU time of all Linux processes of EXE_NAME in this session, in seconds.
double CpuSecondsOfAll(const std::wstring& exeName) {
  double seconds = 0.0;
  for (const unsigned long pid : bench::LinuxProcessesOf(exeName)) {
    seconds += std::max(0.0, bench::CpuSecondsOf(pid));
  }
  return seconds;
}

// One of the two kinds of program a logon starts.
struct Kind {
  const char* name;
  const wchar_t* exeName;
  const wchar_t* className;
  const wchar_t* title;
  // Writes the Run values of the first N printers.
  std::function<bool(int)> writeRunValues;
  // Whether its windows tell the start-up pause they took (the bare program's user data).
  bool tellsItsWait;
};

struct Logon {
  double firstIconMs = 0.0;
  double allIconsMs = 0.0;
  // The CPU time of the started programs, and of the wineserver from the start to a second after
  // the last icon.
  double programCpuSeconds = 0.0;
  double serverCpuSeconds = 0.0;
  // The programs that took the longer pause; -1 when they do not tell.
  int longWaits = -1;
  // The processes of the N windows, in no particular order.
  std::vector<DWORD> processes;
  // The logon could not start one of its programs.
  bool notAllStarted = false;
};

// Closes every window of KIND as the printer software does, and waits until their processes
// have ended and BASE_ICONS are left in the notification area.
bool CloseAll(const Kind& kind, std::size_t baseIcons) {
  return bench::CloseWindowsOf(kind.className, kind.title, kCloseTimeoutMs) &&
         Poll(kCloseTimeoutMs, 10, [&] {
           return tqe2e::TrayIconWindows().size() == baseIcons &&
                  tqtest::TopLevelWindows(kind.className, kind.title).empty();
         });
}

// One logon of N printers: the Run key holds KIND's N values, "KITINSTALL logon" starts them, and
// the notification area is watched until it shows all N icons. The programs are left running.
bool LogOn(const Kind& kind, int printers, const std::wstring& kitinstall, std::size_t baseIcons,
           Logon& logon) {
  if (!ClearRunKey() || !kind.writeRunValues(printers)) {
    std::fprintf(stderr, "bench_logon_win: cannot write the Run values of the %s\n", kind.name);
    return false;
  }
  if (tqe2e::TrayIconWindows().size() != baseIcons) {
    std::fprintf(stderr, "bench_logon_win: icons were left from a logon before\n");
    return false;
  }
  const std::vector<unsigned long> servers = bench::LinuxProcessesOf(L"wineserver64");
  const unsigned long server = servers.size() == 1 ? servers.front() : 0;
  const double serverBefore = server != 0 ? bench::CpuSecondsOf(server) : -1.0;
  const LONG64 start = Now();
  tqe2e::Process starter = StartQuietly(Quoted(kitinstall) + L" logon");
  if (!starter) {
    std::fprintf(stderr, "bench_logon_win: cannot start kitinstall logon\n");
    return false;
  }
  LONG64 firstIcon = 0;
  const std::size_t wanted = baseIcons + static_cast<std::size_t>(printers);
  // A logon that could not start all its programs shows fewer icons for good: no waiting for them.
  DWORD exitCode = STILL_ACTIVE;
  const bool allShown =
      Poll(kAllIconsTimeoutMs, 1,
           [&] {
             const std::size_t icons = tqe2e::TrayIconWindows().size();
             if (firstIcon == 0 && icons > baseIcons) {
               firstIcon = Now();
             }
             return icons >= wanted || (GetExitCodeProcess(starter.Handle(), &exitCode) &&
                                        exitCode != STILL_ACTIVE && exitCode != 0);
           }) &&
      tqe2e::TrayIconWindows().size() >= wanted;
  const LONG64 end = Now();
  if (!starter.WaitForExit(kCloseTimeoutMs, &exitCode) || exitCode != 0 || !allShown) {
    std::fprintf(stderr, "bench_logon_win: the logon of the %s showed %zu of %d icons\n", kind.name,
                 tqe2e::TrayIconWindows().size() - baseIcons, printers);
    logon.notAllStarted = exitCode != 0 && exitCode != STILL_ACTIVE;
    return false;
  }
  Sleep(kSettleMs);
  logon.firstIconMs = Milliseconds(start, firstIcon);
  logon.allIconsMs = Milliseconds(start, end);
  logon.programCpuSeconds = CpuSecondsOfAll(kind.exeName);
  logon.serverCpuSeconds = serverBefore >= 0.0 ? bench::CpuSecondsOf(server) - serverBefore : -1.0;
  logon.processes.clear();
  logon.longWaits = kind.tellsItsWait ? 0 : -1;
  for (const HWND window : tqtest::TopLevelWindows(kind.className, kind.title)) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    logon.processes.push_back(id);
    if (kind.tellsItsWait &&
        GetWindowLongPtrW(window, GWLP_USERDATA) >= static_cast<LONG_PTR>(kLongWaitMs)) {
      ++logon.longWaits;
    }
  }
  return true;
}

void PrintLogon(const Kind& kind, int printers, const char* which, const Logon& logon) {
  std::printf(
      "%s, logon of %d printers %s: first icon after %.1f ms, all after %.1f ms; cpu %.2f s of "
      "the programs, %.2f s of the wineserver",
      kind.name, printers, which, logon.firstIconMs, logon.allIconsMs, logon.programCpuSeconds,
      logon.serverCpuSeconds);
  if (logon.longWaits >= 0) {
    std::printf("; %d of %d took the longer pause", logon.longWaits, printers);
  }
  std::printf("\n");
}

// The figures of one kind's rounds at one N.
struct Rounds {
  std::vector<double> allIconsMs;
  std::vector<double> programCpuSeconds;
  std::vector<double> serverCpuSeconds;
  std::vector<double> longWaits;
};

// True once the notification area's icon count has not changed for a while.
bool WaitUntilIconsSettle() {
  constexpr ULONGLONG kQuietMs = 3000;
  std::size_t icons = tqe2e::TrayIconWindows().size();
  ULONGLONG changed = GetTickCount64();
  return Poll(kAllIconsTimeoutMs, 50, [&] {
    const std::size_t now = tqe2e::TrayIconWindows().size();
    if (now != icons) {
      icons = now;
      changed = GetTickCount64();
    }
    return GetTickCount64() - changed >= kQuietMs;
  });
}

// A logon, made again (after its programs were closed) when Wine refused to start one of them: it
// does so now and then under load, and the logon's figure would be a smaller logon's.
// AGAIN runs before each new attempt.
bool LogOnWhole(
    const Kind& kind, int printers, const std::wstring& kitinstall, std::size_t baseIcons,
    Logon& logon, const std::function<void()>& again = [] {}) {
  constexpr int kAttempts = 3;
  for (int attempt = 1;; ++attempt) {
    logon = Logon();
    if (LogOn(kind, printers, kitinstall, baseIcons, logon)) {
      return true;
    }
    // The programs that did start are still on their way: they are closed once their icons have
    // stopped coming.
    if (!logon.notAllStarted || attempt == kAttempts || !WaitUntilIconsSettle() ||
        !CloseAll(kind, baseIcons)) {
      return false;
    }
    std::printf("%s, logon of %d printers: a program was not started; the logon is made again\n",
                kind.name, printers);
    again();
  }
}

bool MeasureLogon(const Kind& kind, int printers, const std::wstring& kitinstall,
                  std::size_t baseIcons, const char* which, Rounds* rounds) {
  Logon logon;
  const bool loggedOn = LogOnWhole(kind, printers, kitinstall, baseIcons, logon);
  if (loggedOn) {
    PrintLogon(kind, printers, which, logon);
    if (rounds != nullptr) {
      rounds->allIconsMs.push_back(logon.allIconsMs);
      rounds->programCpuSeconds.push_back(logon.programCpuSeconds);
      rounds->serverCpuSeconds.push_back(logon.serverCpuSeconds);
      rounds->longWaits.push_back(logon.longWaits);
    }
  }
  // A failed logon may have started some of the programs: they go as well.
  const bool closed = CloseAll(kind, baseIcons);
  if (!closed) {
    std::fprintf(stderr, "bench_logon_win: the %s did not all close\n", kind.name);
  }
  return loggedOn && closed;
}

// The start-up's steps as an instance's log shows them: each phase runs from one mark to the next,
// each mark searched from the previous one on (a payload, or its beginning where it names more).
struct Mark {
  const char* payload;
  bool prefix;
};
constexpr Mark kMarks[] = {
    {"***** LOG START ******", false},
    {"cmdInfo.m_fIconInstall : 0", false},
    {"CCmdInfo::ResolveDriverAndPort", false},
    {"CMainFrame::StartUp", false},
    {"InstanceTableLock : ", true},
    {"enter : CheckMapPrinter", false},
    {"CMainFrame::DuplicationChk : end", false},
    {"CMainFrame::LoadRegSet", false},
    {"GetResDllPath", false},
    {"CMainFrame::SetTrayIcon", false},
    {"CMainFrame::AddExMenu", false},
    {"MainFrame.StartUp() : Result", true},
};
constexpr int kMarkCount = static_cast<int>(std::size(kMarks));
// The phase that ends at mark I + 1.
constexpr const char* kPhases[kMarkCount - 1] = {
    "command line and add-on",
    "start-up pause",
    "driver and port, frame window",
    "table name (setup data)",
    "table lock and mapping",
    "table check, window entered",
    "printer standing, profile",
    "monitoring target",
    "driver modules",
    "tray icon added",
    "menu build",
};

bool MatchesMark(const std::string& payload, const Mark& mark) {
  return mark.prefix ? payload.rfind(mark.payload, 0) == 0 : payload == mark.payload;
}

// The ticks of the marks in one instance's lines; -1 for a mark not found.
std::vector<long long> MarkTicks(const std::vector<tqe2e::LogLine>& lines) {
  std::vector<long long> ticks(kMarkCount, -1);
  std::size_t at = 0;
  for (int mark = 0; mark < kMarkCount; ++mark) {
    while (at < lines.size() && !MatchesMark(lines[at].payload, kMarks[mark])) {
      ++at;
    }
    if (at == lines.size()) {
      break;
    }
    ticks[static_cast<std::size_t>(mark)] = lines[at].tick;
  }
  return ticks;
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
}

// Our logon once more with the log on: each instance's start-up pause and phases from its log.
bool MeasureWithLog(const Kind& ours, int printers, const std::wstring& kitinstall,
                    std::size_t baseIcons) {
  if (!bench::SwitchLog(true)) {
    return false;
  }
  Logon logon;
  // A new attempt starts from an empty log: Wine hands process ids out again.
  const bool loggedOn = LogOnWhole(ours, printers, kitinstall, baseIcons, logon, [] {
    bench::SwitchLog(false);
    bench::SwitchLog(true);
  });
  std::map<DWORD, std::vector<tqe2e::LogLine>> byProcess;
  std::size_t targetSweeps = 0;
  for (const std::string& text : bench::LogLines()) {
    tqe2e::LogLine line;
    if (tqe2e::ParseLogLine(text, line)) {
      targetSweeps += line.payload == "PurgeStaleTargets" ? 1 : 0;
      byProcess[line.processId].push_back(line);
    }
  }
  std::vector<std::vector<double>> phases(kMarkCount - 1);
  std::vector<double> starts;
  std::vector<double> icons;
  int longWaits = 0;
  int shortWaits = 0;
  int unknown = 0;
  long long firstStart = -1;
  std::vector<std::vector<long long>> ticks;
  for (const DWORD process : logon.processes) {
    ticks.push_back(MarkTicks(byProcess[process]));
    const long long start = ticks.back()[0];
    if (start >= 0 && (firstStart < 0 || start < firstStart)) {
      firstStart = start;
    }
  }
  for (const std::vector<long long>& marks : ticks) {
    for (int phase = 0; phase + 1 < kMarkCount; ++phase) {
      const long long from = marks[static_cast<std::size_t>(phase)];
      const long long to = marks[static_cast<std::size_t>(phase) + 1];
      if (from >= 0 && to >= from) {
        phases[static_cast<std::size_t>(phase)].push_back(static_cast<double>(to - from));
      }
    }
    const long long waited = marks[1] >= 0 && marks[2] >= marks[1] ? marks[2] - marks[1] : -1;
    if (waited < 0) {
      ++unknown;
    } else if (waited >= kLongWaitMs - 50) {
      ++longWaits;
    } else {
      ++shortWaits;
    }
    if (marks[0] >= 0) {
      starts.push_back(static_cast<double>(marks[0] - firstStart));
    }
    if (marks[10] >= 0) {
      icons.push_back(static_cast<double>(marks[10] - firstStart));
    }
  }
  if (loggedOn) {
    std::printf(
        "our instances, logon of %d printers with the log on: all icons after %.1f ms; start-up "
        "pauses: %d of %u ms, %d of %u ms (another instance's window existed), %d not in the log; "
        "%zu sweeps of the monitoring targets\n",
        printers, logon.allIconsMs, shortWaits, tq::kStartWaitMs, longWaits, kLongWaitMs, unknown,
        targetSweeps);
    std::printf(
        "  from the first instance's first log line: the instances' first lines after median %.0f, "
        "last %.0f ms; their icons added after median %.0f, last %.0f ms\n",
        Median(starts), Percentile(starts, 1.0), Median(icons), Percentile(icons, 1.0));
    for (int phase = 0; phase + 1 < kMarkCount; ++phase) {
      const std::vector<double>& took = phases[static_cast<std::size_t>(phase)];
      double sum = 0.0;
      for (const double ms : took) {
        sum += ms;
      }
      std::printf(
          "  phase %-30s median %7.1f ms, 90th %7.1f ms, max %7.1f ms, sum %8.0f ms (%zu)\n",
          kPhases[phase], Median(took), Percentile(took, 0.9), Percentile(took, 1.0), sum,
          took.size());
    }
  }
  const bool closed = CloseAll(ours, baseIcons);
  bench::SwitchLog(false);
  return loggedOn && closed;
}

// Deletes the monitoring targets of all local printers, so that the next logon makes them anew.
void DeleteLocalTargets() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kLocalTargets);
}

struct SizeFigures {
  int printers = 0;
  double oursMs = 0.0;
  double bareMs = 0.0;
  // Our first logon, the monitoring targets made.
  double firstMs = 0.0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_logon_win KITINSTALL [ROUNDS [SIZES]]\n");
    return 2;
  }
  const std::wstring kitinstall = argv[1];
  const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 3;
  const std::vector<int> sizes =
      argc > 3 ? bench::ParseSizes(argv[3], kMaxPrinters)
               : std::vector<int>(std::begin(kDefaultSizes), std::end(kDefaultSizes));
  if (sizes.empty()) {
    std::fprintf(stderr, "bench_logon_win: SIZES is a list of numbers such as 1,10,20\n");
    return 2;
  }
  const std::wstring bare = bench::OwnFolder() + L"bench_bare_tray.exe";

  Autostarts autostarts(kitinstall);
  const Kind ours{"our instances",
                  L"trayicon.exe",
                  tq::kFrameClassName,
                  tq::kFrameTitle,
                  [&](int printers) { return autostarts.Write(printers); },
                  false};
  const Kind bareKind{"bare programs",
                      L"bench_bare_tray.exe",
                      bench::kBareClassName,
                      bench::kBareTitle,
                      [&](int printers) {
                        for (int i = 0; i < printers; ++i) {
                          if (!WriteRunValue(bench::LogonPrinterName(i),
                                             Quoted(bare) + L" " +
                                                 Quoted(bench::LogonPrinterName(i)) + L" /WAITS")) {
                            return false;
                          }
                        }
                        return true;
                      },
                      true};

  // Wine's tray shows its window with the first icon; there may be none yet.
  const std::size_t baseIcons = tqe2e::TrayIconWindows().size();
  std::vector<SizeFigures> results;
  bool measured = true;
  for (const int printers : sizes) {
    if (!bench::AddLogonPrinters(kitinstall, printers)) {
      ClearRunKey();
      return 1;
    }
    // The machine is shared: the load around each size's logons.
    std::printf("load before logons of %d printers: %s", printers, bench::LoadAverages().c_str());
    DeleteLocalTargets();
    Rounds firstLogon;
    if (!MeasureLogon(ours, printers, kitinstall, baseIcons, "(first, targets made)",
                      &firstLogon)) {
      ClearRunKey();
      return 1;
    }
    Rounds ourRounds;
    Rounds bareRounds;
    for (int round = 1; round <= rounds; ++round) {
      // Each takes the first turn in every other round.
      const bool oursFirst = round % 2 == 1;
      const std::string which = "(round " + std::to_string(round) + ")";
      const Kind& first = oursFirst ? ours : bareKind;
      const Kind& second = oursFirst ? bareKind : ours;
      if (!MeasureLogon(first, printers, kitinstall, baseIcons, which.c_str(),
                        oursFirst ? &ourRounds : &bareRounds) ||
          !MeasureLogon(second, printers, kitinstall, baseIcons, which.c_str(),
                        oursFirst ? &bareRounds : &ourRounds)) {
        ClearRunKey();
        return 1;
      }
    }
    measured = MeasureWithLog(ours, printers, kitinstall, baseIcons) && measured;

    SizeFigures figures{printers, Median(ourRounds.allIconsMs), Median(bareRounds.allIconsMs),
                        Median(firstLogon.allIconsMs)};
    const std::string name = "logon of " + std::to_string(printers) + " printers, same waits";
    bench::PrintPair(name.c_str(), figures.oursMs, figures.bareMs, "ms", 1);
    std::printf("%s, time per printer: our instances %.1f ms, bare programs %.1f ms\n",
                name.c_str(), figures.oursMs / printers, figures.bareMs / printers);
    std::printf(
        "%s, cpu per printer: our instances %.1f ms and the wineserver %.1f ms, bare programs "
        "%.1f ms and the wineserver %.1f ms; bare programs with the longer pause: %.0f of %d\n",
        name.c_str(), 1000.0 * Median(ourRounds.programCpuSeconds) / printers,
        1000.0 * Median(ourRounds.serverCpuSeconds) / printers,
        1000.0 * Median(bareRounds.programCpuSeconds) / printers,
        1000.0 * Median(bareRounds.serverCpuSeconds) / printers, Median(bareRounds.longWaits),
        printers);
    std::printf("load after logons of %d printers: %s", printers, bench::LoadAverages().c_str());
    results.push_back(figures);
    std::fflush(stdout);
  }
  ClearRunKey();

  // The curve, each ratio of the medians above; what each printer more costs from one size to the
  // next; our first logons against the same floor.
  for (const SizeFigures& figures : results) {
    std::printf(
        "logon of %d printers, same waits, ratio to floor: %.2f x (%.1f / %.1f ms; per printer "
        "%.1f / %.1f ms)\n",
        figures.printers, figures.bareMs > 0.0 ? figures.oursMs / figures.bareMs : 0.0,
        figures.oursMs, figures.bareMs, figures.oursMs / figures.printers,
        figures.bareMs / figures.printers);
  }
  for (std::size_t i = 1; i < results.size(); ++i) {
    const SizeFigures& from = results[i - 1];
    const SizeFigures& to = results[i];
    const double more = static_cast<double>(to.printers - from.printers);
    std::printf(
        "logon, each printer more from %d to %d printers: our instances %.1f ms, bare programs "
        "%.1f ms\n",
        from.printers, to.printers, (to.oursMs - from.oursMs) / more,
        (to.bareMs - from.bareMs) / more);
  }
  for (const SizeFigures& figures : results) {
    std::printf(
        "first logon of %d printers, monitoring targets made, ratio to floor: %.2f x (%.1f / %.1f "
        "ms)\n",
        figures.printers, figures.bareMs > 0.0 ? figures.firstMs / figures.bareMs : 0.0,
        figures.firstMs, figures.bareMs);
  }
  return measured ? 0 : 1;
}
