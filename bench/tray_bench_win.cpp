// Our running instance against the bare tray program, in one Wine session: the start-up until the
// icon is in the notification area, a right click until the popup's last owner-drawn item has been
// drawn, and the memory of the idle program. The two programs take turns within each round: the
// starts alternate, and for the menus both run and are clicked in turn. Each figure is the median
// of ROUNDS runs of each program, printed as "NAME: VALUE UNIT", with a "NAME ratio to floor:
// X.XX x" line; the menu's time is also taken apart into the time before the menu opens and the
// time inside the item drawings.
//
//   bench_tray_win PRINTER KITINSTALL [ROUNDS [MENU_ROUNDS]]
//
// PRINTER is an installed printer of the sample driver; our instance starts as a logon starts it,
// from the Run-key value that "KITINSTALL autostart PRINTER" writes. The bare program and the draw
// clock's module are found beside this program.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bare_tray_win.h"
#include "bench_support_win.h"
#include "base/text_util.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "draw_clock_win.h"
#include "e2e_process_win.h"
#include "e2e_run_key_win.h"
#include "e2e_tray_win.h"
#include "e2e_window_win.h"
#include "frame/main_frame_win.h"
#include "test_text.h"

namespace {

using bench::Median;
using bench::Milliseconds;
using bench::Now;
using bench::Poll;
using bench::PrintPair;
using bench::PrintRatio;
using bench::Quoted;
using bench::Run;
using tqtest::Narrow;

constexpr DWORD kTimeoutMs = 30000;
// How long a program is left alone after its icon shows before its memory is read.
constexpr DWORD kSettleMs = 1500;
// The wait our start-up takes on its path here: a start from the user's Run key while no other
// instance's window exists.
constexpr double kUserRunKeyWaitMs = 100.0;

struct HookTraits {
  static HHOOK Invalid() { return nullptr; }
  static bool IsValid(HHOOK h) { return h != nullptr; }
  static bool Close(HHOOK h) { return UnhookWindowsHookEx(h) != FALSE; }
};
using UniqueHook = tq::UniqueHandle<HHOOK, HookTraits>;

// One of the two programs: how it is started and how its window is found.
struct Program {
  const char* name;
  const wchar_t* exeName;
  const wchar_t* className;
  const wchar_t* title;
  // Prepares a start (our instance: a fresh autostart) and gives its command line.
  std::function<bool(std::wstring&)> prepare;
};

// What a start gave: the time to the icon and the running program.
struct Started {
  double toIconMs = 0.0;
  tqe2e::Process process;
  HWND window = nullptr;
};

// ICONS: how many icons the notification area shows before the start.
std::optional<Started> Start(const Program& program, std::size_t icons) {
  std::wstring commandLine;
  if (!program.prepare(commandLine)) {
    std::fprintf(stderr, "bench_tray_win: cannot prepare the start of %s\n", program.name);
    return std::nullopt;
  }
  if (FindWindowW(program.className, program.title) != nullptr ||
      tqe2e::TrayIconWindows().size() != icons) {
    std::fprintf(stderr, "bench_tray_win: an instance or an icon was left from a run before\n");
    return std::nullopt;
  }
  Started started;
  const LONG64 start = Now();
  started.process = tqe2e::StartProcess(commandLine);
  if (!started.process) {
    std::fprintf(stderr, "bench_tray_win: cannot start %s\n", Narrow(commandLine).c_str());
    return std::nullopt;
  }
  if (!Poll(kTimeoutMs, 1, [&] { return tqe2e::TrayIconWindows().size() > icons; })) {
    std::fprintf(stderr, "bench_tray_win: no icon of %s\n", program.name);
    return std::nullopt;
  }
  started.toIconMs = Milliseconds(start, Now());
  started.window = tqe2e::WaitForTopLevelWindow(program.className, program.title,
                                                started.process.Id(), kTimeoutMs);
  if (started.window == nullptr) {
    std::fprintf(stderr, "bench_tray_win: no window of %s\n", program.name);
    return std::nullopt;
  }
  return started;
}

// Closes the program through its window as the printer software does, and waits until its icon
// has gone and ICONS are left.
bool Close(Started& started, std::size_t icons) {
  const bool ended =
      PostMessageW(started.window, WM_CLOSE, 0, 0) && started.process.WaitForExit(kTimeoutMs);
  if (!ended) {
    started.process.Kill();
  }
  return ended && Poll(kTimeoutMs, 10, [&] { return tqe2e::TrayIconWindows().size() == icons; });
}

struct Memory {
  double privateKiB = 0.0;
  double workingSetKiB = 0.0;
};

double KiBField(const std::wstring& status, const std::string& key) {
  const std::string value = bench::FieldOf(status, key);
  return value.empty() ? -1.0 : std::strtod(value.c_str(), nullptr);
}

// Wine answers GetProcessMemoryInfo for another process from the Linux side's status of that
// process, but its private usage there is the swapped-out size only (0 here). So both figures are
// read from /proc/PID/status of the Wine process: private memory as its resident anonymous
// memory (RssAnon: heaps, stacks, private writable pages), the working set as VmRSS.
bool MemoryOf(const std::wstring& exeName, Memory& memory) {
  const unsigned long pid = bench::LinuxProcessOf(exeName);
  if (pid == 0) {
    return false;
  }
  const std::wstring status = bench::LinuxProcFile(pid, L"status");
  memory.privateKiB = KiBField(status, "RssAnon:");
  memory.workingSetKiB = KiBField(status, "VmRSS:");
  return memory.privateKiB > 0.0 && memory.workingSetKiB > 0.0;
}

struct StartFigures {
  std::vector<double> toIconMs;
  std::vector<double> privateKiB;
  std::vector<double> workingSetKiB;
};

// One start of PROGRAM: the time to its icon, then its memory once it has been idle a while.
bool MeasureStart(const Program& program, std::size_t baseIcons, StartFigures& figures) {
  const int round = static_cast<int>(figures.toIconMs.size()) + 1;
  std::optional<Started> started = Start(program, baseIcons);
  if (!started) {
    return false;
  }
  Sleep(kSettleMs);
  Memory memory;
  const bool measured = MemoryOf(program.exeName, memory);
  std::printf("%s start %d: icon after %.1f ms; private %.0f KiB, working set %.0f KiB\n",
              program.name, round, started->toIconMs, memory.privateKiB, memory.workingSetKiB);
  figures.toIconMs.push_back(started->toIconMs);
  if (measured) {
    figures.privateKiB.push_back(memory.privateKiB);
    figures.workingSetKiB.push_back(memory.workingSetKiB);
  }
  if (!Close(*started, baseIcons)) {
    std::fprintf(stderr, "bench_tray_win: %s did not close\n", program.name);
    return false;
  }
  return true;
}

// The draw clock's shared block, made here before the hook can look for it.
class DrawClockBlock {
 public:
  DrawClockBlock()
      : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    sizeof(bench::DrawClock), bench::kDrawClockName)),
        view_(mapping_ ? MapViewOfFile(mapping_.Get(), FILE_MAP_ALL_ACCESS, 0, 0,
                                       sizeof(bench::DrawClock))
                       : nullptr) {}
  bench::DrawClock* Get() const { return static_cast<bench::DrawClock*>(view_.Get()); }

  void Reset(LONG expected) {
    bench::DrawClock* clock = Get();
    std::memset(clock, 0, sizeof *clock);
    MemoryBarrier();
    clock->expected = expected;
  }

 private:
  tq::UniqueKernelHandle mapping_;
  tq::UniqueMappingView view_;
};

// The figures of one program's menu openings; the first opening is kept apart.
struct MenuFigures {
  double firstMs = 0.0;
  std::vector<double> drawnMs;
  // From the click to the owner's WM_ENTERMENULOOP: what the program does before its menu opens.
  std::vector<double> beforeMenuMs;
  // The time spent inside its item drawings.
  std::vector<double> drawingMs;
};

// A running program whose GUI thread carries the draw clock's two hooks.
struct HookedProgram {
  const Program* program = nullptr;
  Started* started = nullptr;
  UniqueHook afterCall;
  UniqueHook beforeCall;
  MenuFigures figures;
};

bool Hook(HookedProgram& hooked, HMODULE module, HOOKPROC afterCall, HOOKPROC beforeCall) {
  const DWORD thread = GetWindowThreadProcessId(hooked.started->window, nullptr);
  hooked.afterCall.Reset(SetWindowsHookExW(WH_CALLWNDPROCRET, afterCall, module, thread));
  hooked.beforeCall.Reset(SetWindowsHookExW(WH_CALLWNDPROC, beforeCall, module, thread));
  if (!hooked.afterCall || !hooked.beforeCall) {
    std::fprintf(stderr, "bench_tray_win: cannot hook %s (error %lu)\n", hooked.program->name,
                 GetLastError());
    return false;
  }
  return true;
}

// One right click on the program's icon, as the shell reports it, until the menu's owner-drawn
// items have all been drawn; the menu is closed with Escape afterwards. ROUND 0 is the first
// opening.
bool OpenMenuOnce(HookedProgram& hooked, DrawClockBlock& block, int round) {
  const char* name = hooked.program->name;
  block.Reset(bench::BareOwnerDrawnCount());
  const LONG64 click = Now();
  if (!PostMessageW(hooked.started->window, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN)) {
    return false;
  }
  bench::DrawClock* clock = block.Get();
  if (!Poll(kTimeoutMs, 1, [clock] { return clock->allDrawn != 0; })) {
    std::fprintf(stderr, "bench_tray_win: the menu of %s was not drawn (%ld items drawn)\n", name,
                 clock->distinct);
    return false;
  }
  const double drawnMs = Milliseconds(click, clock->allDrawn);
  const double beforeMenuMs = clock->menuEntered != 0 ? Milliseconds(click, clock->menuEntered) : 0;
  const double drawingMs = Milliseconds(0, clock->drawingTicks);
  const HWND popup = tqe2e::WaitForPopupMenu(hooked.started->process.Id(), kTimeoutMs);
  std::printf(
      "%s menu %s: all items drawn after %.2f ms; menu loop entered after %.2f ms, first item "
      "drawn after %.2f ms; %.2f ms inside the drawings, the first %.2f ms (%ld drawings of %ld "
      "items)\n",
      name, round == 0 ? "first" : std::to_string(round).c_str(), drawnMs, beforeMenuMs,
      Milliseconds(click, clock->firstDrawn), drawingMs, Milliseconds(0, clock->firstDrawingTicks),
      clock->draws, clock->distinct);
  if (popup == nullptr || !tqe2e::ClosePopupMenu(popup)) {
    std::fprintf(stderr, "bench_tray_win: the menu of %s did not close\n", name);
    return false;
  }
  if (round == 0) {
    hooked.figures.firstMs = drawnMs;
  } else {
    hooked.figures.drawnMs.push_back(drawnMs);
    hooked.figures.beforeMenuMs.push_back(beforeMenuMs);
    hooked.figures.drawingMs.push_back(drawingMs);
  }
  return true;
}

// One more start of our instance with its log switched on: the time between the last line before
// the start-up's wait and the first after it. -1 when the log does not show it.
double MeasureFixedWait(const Program& ours, std::size_t baseIcons) {
  if (!bench::SwitchLog(true)) {
    return -1.0;
  }
  double waited = -1.0;
  std::optional<Started> started = Start(ours, baseIcons);
  if (started) {
    const std::vector<std::string> lines = bench::LogLines();
    waited = bench::LoggedStartWaitMs(lines, started->process.Id());
    if (waited < 0.0) {
      std::fprintf(stderr, "bench_tray_win: the wait is not in the log (%zu lines)\n",
                   lines.size());
    }
    Close(*started, baseIcons);
  }
  bench::SwitchLog(false);
  return waited;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_tray_win PRINTER KITINSTALL [ROUNDS [MENU_ROUNDS]]\n");
    return 2;
  }
  const std::wstring printer = argv[1];
  const std::wstring kitinstall = argv[2];
  const int rounds = argc > 3 ? std::max(1, _wtoi(argv[3])) : 7;
  // A menu opens in some 20 ms, and a single opening varies by more than the difference between
  // the programs: three times the rounds, for steadier medians.
  const int menuRounds = argc > 4 ? std::max(1, _wtoi(argv[4])) : 3 * rounds;
  const std::wstring folder = bench::OwnFolder();
  const std::wstring bare = folder + L"bench_bare_tray.exe";

  const tq::UniqueModule hookModule(LoadLibraryW((folder + bench::kDrawClockModule).c_str()));
  const auto hookOf = [&](const char* name) {
    return hookModule ? reinterpret_cast<HOOKPROC>(
                            reinterpret_cast<void*>(GetProcAddress(hookModule.Get(), name)))
                      : nullptr;
  };
  const HOOKPROC hookProc = hookOf(bench::kDrawClockHook);
  const HOOKPROC callHookProc = hookOf(bench::kDrawClockCallHook);
  DrawClockBlock block;
  if (hookProc == nullptr || callHookProc == nullptr || block.Get() == nullptr) {
    std::fprintf(stderr, "bench_tray_win: no draw clock beside this program\n");
    return 1;
  }

  const Program ours{"our instance", L"trayicon.exe", tq::kFrameClassName, tq::kFrameTitle,
                     [&](std::wstring& line) {
                       return Run(Quoted(kitinstall) + L" autostart " + Quoted(printer)) &&
                              tqe2e::ReadRunValue(printer, line);
                     }};
  const Program bareProgram{"bare program", L"bench_bare_tray.exe", bench::kBareClassName,
                            bench::kBareTitle, [&](std::wstring& line) {
                              line = Quoted(bare) + L" " + Quoted(printer);
                              return true;
                            }};

  // The bare program that has opened its printer once: what the system's printing support adds.
  const Program spoolerProgram{"bare program with the spooler", L"bench_bare_tray.exe",
                               bench::kBareClassName, bench::kBareTitle, [&](std::wstring& line) {
                                 line = Quoted(bare) + L" " + Quoted(printer) + L" /SPOOLER";
                                 return true;
                               }};

  // Wine's tray shows its window with the first icon; there may be none yet.
  const std::size_t baseIcons = tqe2e::TrayIconWindows().size();

  StartFigures ourStarts;
  StartFigures floorStarts;
  StartFigures spoolerStarts;
  // Alternating, so that whatever the session does meanwhile falls on all, and each program
  // starts first in every third round.
  const Program* const programs[] = {&ours, &bareProgram, &spoolerProgram};
  StartFigures* const figures[] = {&ourStarts, &floorStarts, &spoolerStarts};
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 3; ++turn) {
      const int which = (round + turn) % 3;
      if (!MeasureStart(*programs[which], baseIcons, *figures[which])) {
        return 1;
      }
    }
  }
  const double measuredWait = MeasureFixedWait(ours, baseIcons);
  const double fixedWait = measuredWait >= 0.0 ? measuredWait : kUserRunKeyWaitMs;

  // Both programs run, and their menus open in turn, so that whatever the session does meanwhile
  // falls on both.
  std::optional<Started> ourRunning = Start(ours, baseIcons);
  std::optional<Started> bareRunning =
      ourRunning ? Start(bareProgram, baseIcons + 1) : std::nullopt;
  if (!bareRunning) {
    return 1;
  }
  Sleep(kSettleMs);
  HookedProgram ourMenu{&ours, &*ourRunning};
  HookedProgram floorMenu{&bareProgram, &*bareRunning};
  bool measured = Hook(ourMenu, hookModule.Get(), hookProc, callHookProc) &&
                  Hook(floorMenu, hookModule.Get(), hookProc, callHookProc);
  // Strictly in turn: every opening follows one of the other program, so that each takes the
  // foreground from the other, as a click on the icon does while another program is in front.
  // (Two openings of one program in a row skip that and are some 3 ms faster.)
  for (int round = 0; measured && round <= menuRounds; ++round) {
    for (HookedProgram* hooked : {&ourMenu, &floorMenu}) {
      measured = measured && OpenMenuOnce(*hooked, block, round);
      Sleep(200);
    }
  }
  ourMenu.afterCall.Reset();
  ourMenu.beforeCall.Reset();
  floorMenu.afterCall.Reset();
  floorMenu.beforeCall.Reset();
  Close(*bareRunning, baseIcons + 1);
  Close(*ourRunning, baseIcons);
  if (!measured) {
    return 1;
  }

  const double ourStart = Median(ourStarts.toIconMs);
  const double floorStart = Median(floorStarts.toIconMs);
  std::printf("start-up to icon, our instance with its fixed waits: %.1f ms\n", ourStart);
  std::printf("start-up fixed waits of our instance (%s): %.1f ms\n",
              measuredWait >= 0.0 ? "measured in its log" : "its constant for this path",
              fixedWait);
  PrintPair("start-up to icon without fixed waits", ourStart - fixedWait, floorStart, "ms", 1);
  PrintRatio("start-up to icon without fixed waits", ourStart - fixedWait, floorStart);

  const MenuFigures& ourFigures = ourMenu.figures;
  const MenuFigures& floorFigures = floorMenu.figures;
  PrintPair("right click to menu drawn, first opening", ourFigures.firstMs, floorFigures.firstMs,
            "ms", 2);
  PrintPair("right click to menu drawn", Median(ourFigures.drawnMs), Median(floorFigures.drawnMs),
            "ms", 2);
  PrintRatio("right click to menu drawn", Median(ourFigures.drawnMs), Median(floorFigures.drawnMs));
  // Where the time goes: before the menu opens, and inside the item drawings.
  PrintPair("right click to the menu loop", Median(ourFigures.beforeMenuMs),
            Median(floorFigures.beforeMenuMs), "ms", 2);
  PrintPair("time inside the item drawings", Median(ourFigures.drawingMs),
            Median(floorFigures.drawingMs), "ms", 2);

  if (ourStarts.privateKiB.empty() || floorStarts.privateKiB.empty() ||
      spoolerStarts.privateKiB.empty()) {
    std::printf("memory: no Linux process found for the programs\n");
    return 1;
  }
  const double ourPrivate = Median(ourStarts.privateKiB);
  const double floorPrivate = Median(floorStarts.privateKiB);
  const double ourWorkingSet = Median(ourStarts.workingSetKiB);
  const double floorWorkingSet = Median(floorStarts.workingSetKiB);
  PrintPair("idle private memory", ourPrivate, floorPrivate, "KiB", 0);
  PrintRatio("idle private memory", ourPrivate, floorPrivate);
  PrintPair("idle working set", ourWorkingSet, floorWorkingSet, "KiB", 0);
  PrintRatio("idle working set", ourWorkingSet, floorWorkingSet);
  // The same against the bare program that has opened its printer once.
  const double spoolerPrivate = Median(spoolerStarts.privateKiB);
  const double spoolerWorkingSet = Median(spoolerStarts.workingSetKiB);
  std::printf("idle private memory, bare program with the spooler: %.0f KiB\n", spoolerPrivate);
  std::printf("idle working set, bare program with the spooler: %.0f KiB\n", spoolerWorkingSet);
  std::printf("idle private memory ratio to floor with the spooler: %.2f x\n",
              ourPrivate / spoolerPrivate);
  std::printf("idle working set ratio to floor with the spooler: %.2f x\n",
              ourWorkingSet / spoolerWorkingSet);
  return 0;
}
