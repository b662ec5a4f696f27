// soakprobe: the Windows side of scripts/soak. It starts and ends the tray program, counts the
// instance's resources and drives it: printer-check ticks counted from the diagnostic log, popup
// menus opened by the icon's callback message and closed with Escape.
//
//   soakprobe start EXE PRINTER            starts EXE /P "PRINTER"; prints "started PID"
//   soakprobe sample PID [UNIX_PID]        one row of counts
//   soakprobe run PID UNIX_PID TICKS MENUS TICK_STEP MENU_STEP SECONDS
//                                          the soak: a row every TICK_STEP ticks and MENU_STEP
//                                          menus, then one summary line per figure
//   soakprobe close PID                    closes the instance through its window (killed after
//                                          15 s)
//
// Exit codes: 0 done, 1 the instance or the measure failed (one line on stderr), 2 usage,
// 3 the run saw handles, GDI objects or windows grow after its warm-up.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/log_file_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "e2e_instance_win.h"
#include "e2e_measure_win.h"
#include "e2e_process_win.h"
#include "e2e_window_win.h"
#include "frame/main_frame_win.h"
#include "test_text.h"

namespace {

using tqe2e::FrameOf;
using tqe2e::kEndTimeoutMs;
using tqe2e::kStartTimeoutMs;
using tqtest::Narrow;

constexpr DWORD kMenuOpenTimeoutMs = 10000;
constexpr DWORD kMenuCloseTimeoutMs = 5000;
// A sample spans several 10 ms ticks, so that what a tick holds for its moment is left out.
constexpr int kSampleReads = 10;
constexpr DWORD kSampleReadIntervalMs = 10;
constexpr char kTickLine[] = "CMainFrame::OnTimer : Printer check";

int Fail(const std::string& message) {
  std::fprintf(stderr, "soakprobe: %s\n", message.c_str());
  return 1;
}

// The Wine process's memory as Linux sees it (kB): anonymous resident memory, the process's own,
// and the whole resident set. Zero when /proc cannot be read.
struct LinuxMemory {
  long rssAnonKb = 0;
  long vmRssKb = 0;
};

LinuxMemory ReadLinuxMemory(unsigned long unixPid) {
  LinuxMemory memory;
  if (unixPid == 0) {
    return memory;
  }
  std::ifstream status("Z:\\proc\\" + std::to_string(unixPid) + "\\status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) == 0) {
      memory.rssAnonKb = std::atol(line.c_str() + 8);
    } else if (line.rfind("VmRSS:", 0) == 0) {
      memory.vmRssKb = std::atol(line.c_str() + 6);
    }
  }
  return memory;
}

// Counts the instance's "Printer check" lines as the log grows, reading only what is new.
class TickCounter {
 public:
  explicit TickCounter(DWORD processId) : path_(tq::AsWide(tq::ChooseLogPath().CStr())) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%04lX;", static_cast<unsigned long>(processId));
    prefix_ = prefix;
  }

  long Count() {
    std::ifstream in(path_.c_str(), std::ios::binary);
    if (!in) {
      return ticks_;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= offset_) {
      return ticks_;
    }
    in.seekg(offset_);
    std::string chunk(static_cast<std::size_t>(size - offset_), '\0');
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    chunk.resize(static_cast<std::size_t>(in.gcount()));
    // Only whole lines count; a line still being written is read next time.
    const std::size_t end = chunk.rfind('\n');
    if (end == std::string::npos) {
      return ticks_;
    }
    offset_ += static_cast<std::streamoff>(end + 1);
    std::size_t start = 0;
    while (start <= end) {
      std::size_t stop = chunk.find('\n', start);
      std::string_view line(chunk.data() + start, stop - start);
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
      }
      if (line.rfind(prefix_, 0) == 0 && line.size() >= sizeof kTickLine - 1 &&
          line.substr(line.size() - (sizeof kTickLine - 1)) == kTickLine) {
        ++ticks_;
      }
      start = stop + 1;
    }
    return ticks_;
  }

 private:
  std::wstring path_;
  std::string prefix_;
  std::streamoff offset_ = 0;
  long ticks_ = 0;
};

struct Row {
  long ticks = 0;
  long menus = 0;
  tqe2e::ResourceSample counts;
  LinuxMemory memory;
};

void PrintHeader() {
  std::printf("%8s %7s %8s %5s %8s %12s %10s\n", "ticks", "menus", "handles", "gdi", "windows",
              "rss-anon-kB", "vm-rss-kB");
}

void PrintRow(const Row& row) {
  std::printf("%8ld %7ld %8ld %5ld %8ld %12ld %10ld\n", row.ticks, row.menus, row.counts.handles,
              row.counts.gdiObjects, row.counts.userWindows, row.memory.rssAnonKb,
              row.memory.vmRssKb);
  std::fflush(stdout);
}

bool TakeRow(DWORD processId, unsigned long unixPid, long ticks, long menus, Row& row,
             std::wstring& error) {
  row.ticks = ticks;
  row.menus = menus;
  row.memory = ReadLinuxMemory(unixPid);
  return tqe2e::SampleSettled(processId, kSampleReads, kSampleReadIntervalMs, row.counts, error);
}

int Start(const std::wstring& exe, const std::wstring& printer) {
  DWORD error = 0;
  tqe2e::Process process = tqe2e::StartProcess(L"\"" + exe + L"\" /P \"" + printer + L"\"", &error);
  if (!process) {
    return Fail("cannot start " + Narrow(exe) + " (error " + std::to_string(error) + ")");
  }
  // Within the 60 s the soak gives the whole start.
  if (tqe2e::WaitForRunning(process, kStartTimeoutMs) == nullptr) {
    return Fail("the instance did not run within " + std::to_string(kStartTimeoutMs / 1000) +
                " s (its window, its start-up's result 1 and its icon)");
  }
  std::printf("started %lu\n", static_cast<unsigned long>(process.Id()));
  process.Detach();
  return 0;
}

int Close(DWORD processId) {
  tqe2e::Process process(tq::UniqueKernelHandle(OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId)),
                         processId);
  if (!process) {
    return Fail("no process " + std::to_string(processId));
  }
  if (tqe2e::EndInstance(process)) {
    std::printf("closed %lu\n", static_cast<unsigned long>(processId));
    return 0;
  }
  return Fail("the instance did not close within " + std::to_string(kEndTimeoutMs / 1000) +
              " s; killed");
}

// Opens the popup menu as the icon's right click does and closes it with Escape.
bool MenuCycle(HWND frame, DWORD processId, std::string& error) {
  if (!PostMessageW(frame, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN)) {
    error = "cannot post the tray message";
    return false;
  }
  const HWND popup = tqe2e::WaitForPopupMenu(processId, kMenuOpenTimeoutMs);
  if (popup == nullptr) {
    error = "no popup menu within 10 s of the tray message";
    return false;
  }
  if (!tqe2e::ClosePopupMenu(popup, kMenuCloseTimeoutMs)) {
    error = "the popup menu did not close within 5 s of Escape";
    return false;
  }
  return true;
}

void PrintSummary(const char* name, const char* unit, long first, long last) {
  std::printf("soak %s: first %ld, last %ld, growth %ld%s%s\n", name, first, last, last - first,
              *unit != '\0' ? " " : "", unit);
}

int Run(DWORD processId, unsigned long unixPid, long wantTicks, long wantMenus, long tickStep,
        long menuStep, long seconds) {
  tq::UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  const HWND frame = FrameOf(processId, kStartTimeoutMs);
  if (!process || frame == nullptr) {
    return Fail("no instance with process id " + std::to_string(processId));
  }
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  TickCounter counter(processId);
  std::vector<Row> rows;
  std::wstring error;
  PrintHeader();
  Row row;
  if (!TakeRow(processId, unixPid, counter.Count(), 0, row, error)) {
    return Fail(Narrow(error));
  }
  rows.push_back(row);
  PrintRow(row);

  long menus = 0;
  long ticks = 0;
  long nextTickRow = tickStep;
  for (;;) {
    ticks = counter.Count();
    if (ticks >= wantTicks && menus >= wantMenus) {
      break;
    }
    if (GetTickCount64() > deadline) {
      return Fail("time-out after " + std::to_string(seconds) + " s: " + std::to_string(ticks) +
                  " of " + std::to_string(wantTicks) + " ticks, " + std::to_string(menus) + " of " +
                  std::to_string(wantMenus) + " menus");
    }
    if (WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0) {
      return Fail("the instance ended during the run, after " + std::to_string(ticks) +
                  " ticks and " + std::to_string(menus) + " menus");
    }
    bool rowDue = false;
    if (menus < wantMenus) {
      std::string cycleError;
      if (!MenuCycle(frame, processId, cycleError)) {
        return Fail("menu " + std::to_string(menus + 1) + ": " + cycleError);
      }
      ++menus;
      rowDue = menus % menuStep == 0;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ticks = counter.Count();
    if (ticks >= nextTickRow) {
      rowDue = true;
      while (nextTickRow <= ticks) {
        nextTickRow += tickStep;
      }
    }
    if (rowDue) {
      if (!TakeRow(processId, unixPid, ticks, menus, row, error)) {
        return Fail(Narrow(error));
      }
      rows.push_back(row);
      PrintRow(row);
    }
  }
  if (!TakeRow(processId, unixPid, ticks, menus, row, error)) {
    return Fail(Narrow(error));
  }
  rows.push_back(row);
  PrintRow(row);

  // The warm-up ends with the first row after one step of each: whatever the instance makes once,
  // on its first menu or tick, is there by then.
  const Row* first = &rows.back();
  for (const Row& candidate : rows) {
    if (candidate.ticks >= std::min(tickStep, wantTicks) &&
        candidate.menus >= std::min(menuStep, wantMenus)) {
      first = &candidate;
      break;
    }
  }
  const Row& last = rows.back();
  std::printf("soak ticks: %ld\n", last.ticks);
  std::printf("soak menus: %ld\n", last.menus);
  std::printf("soak warm-up: %ld ticks, %ld menus\n", first->ticks, first->menus);
  PrintSummary("handles", "", first->counts.handles, last.counts.handles);
  PrintSummary("gdi objects", "", first->counts.gdiObjects, last.counts.gdiObjects);
  PrintSummary("windows", "", first->counts.userWindows, last.counts.userWindows);
  PrintSummary("rss-anon", "kB", first->memory.rssAnonKb, last.memory.rssAnonKb);
  PrintSummary("vm-rss", "kB", first->memory.vmRssKb, last.memory.vmRssKb);
  const bool grew = last.counts.handles > first->counts.handles ||
                    last.counts.gdiObjects > first->counts.gdiObjects ||
                    last.counts.userWindows > first->counts.userWindows;
  return grew ? 3 : 0;
}

long Number(const wchar_t* text) {
  wchar_t* end = nullptr;
  const long value = std::wcstol(text, &end, 10);
  return end != text && *end == L'\0' && value >= 0 ? value : -1;
}

int Usage() {
  std::fprintf(stderr,
               "soakprobe: usage: start EXE PRINTER | sample PID [UNIX_PID] | run PID UNIX_PID "
               "TICKS MENUS TICK_STEP MENU_STEP SECONDS | close PID\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == L"start") {
    return Start(args[1], args[2]);
  }
  std::vector<long> numbers;
  for (std::size_t i = 1; i < args.size(); ++i) {
    numbers.push_back(Number(args[i].c_str()));
    if (numbers.back() < 0) {
      return Usage();
    }
  }
  if (args.size() == 2 && args[0] == L"close") {
    return Close(static_cast<DWORD>(numbers[0]));
  }
  if ((args.size() == 2 || args.size() == 3) && args[0] == L"sample") {
    Row row;
    std::wstring error;
    if (!TakeRow(static_cast<DWORD>(numbers[0]), args.size() == 3 ? numbers[1] : 0, 0, 0, row,
                 error)) {
      return Fail(Narrow(error));
    }
    PrintHeader();
    PrintRow(row);
    return 0;
  }
  if (args.size() == 8 && args[0] == L"run" && numbers[4] > 0 && numbers[5] > 0) {
    return Run(static_cast<DWORD>(numbers[0]), static_cast<unsigned long>(numbers[1]), numbers[2],
               numbers[3], numbers[4], numbers[5], numbers[6]);
  }
  return Usage();
}
