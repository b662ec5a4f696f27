// Where the idle private memory of our instance goes, against the bare tray program's: every
// resident anonymous page of each program's Wine process (what RssAnon in /proc/PID/status counts,
// the figure of bench_tray_win) is put in one place, found by two views of the same addresses (Wine
// gives a Windows process the same addresses in its Linux process):
//
//   - Linux's: the mappings of /proc/PID/smaps, and for each page of them whether it is resident
//   and
//     anonymous (present, and neither a file's page nor shared memory) from /proc/PID/pagemap;
//   - Windows': the committed regions of the process (VirtualQueryEx), its modules
//     (EnumProcessModulesEx) with the sections of the program's own image, its heaps (the list in
//     its environment block) and its threads' stacks (from their environment blocks).
//
// A page in a module's image is that module's, by section for the program's own image (Wine reads
// an image whose sections are not page-aligned in its file into private memory whole, so every page
// of such an image counts, written or not); a page in a region of a heap, that heap's; in a
// thread's stack, the stacks'; in any other committed private region, the private allocations'
// (listed by their allocation's base and size where ours and the bare program differ most); a page
// outside every region Windows reports belongs to Wine's Unix side, by the file of its mapping
// ("[heap]", the Unix side's malloc, holds fontconfig's, FreeType's and X11's data).
//
// Each program is started once, as bench_tray_win starts it, and left idle for a while; then the
// two breakdowns are printed side by side, KiB per place, with the difference.
//
//   bench_memory_win PRINTER KITINSTALL
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bare_tray_win.h"
#include "base/unique_handle_win.h"
#include "bench_support_win.h"
#include "heap_probe_win.h"
#include "e2e_process_win.h"
#include "e2e_remote_win.h"
#include "e2e_run_key_win.h"
#include "e2e_tray_win.h"
#include "e2e_window_win.h"
#include "frame/main_frame_win.h"
#include "test_text.h"

namespace {

using bench::Poll;
using bench::Quoted;
using bench::Run;
using tqtest::Narrow;

constexpr DWORD kTimeoutMs = 30000;
// As long as bench_tray_win leaves a program alone before it reads the memory.
constexpr DWORD kSettleMs = 1500;
constexpr std::uint64_t kPage = 4096;
// The places of the private allocations that are listed one by one.
constexpr std::size_t kListedAllocations = 8;

// Offsets in the 64-bit thread environment block.
constexpr std::size_t kTebStackBase = 0x08;
constexpr std::size_t kTebDeallocationStack = 0x1478;

using NtQueryInformationThreadFunction = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);

struct ThreadBasic {
  LONG exitStatus;
  void* tebBase;
  CLIENT_ID clientId;
  ULONG_PTR affinity;
  LONG priority;
  LONG basePriority;
};

template <typename T>
bool ReadRemote(HANDLE process, std::uint64_t address, T& value) {
  SIZE_T read = 0;
  return ReadProcessMemory(process, reinterpret_cast<const void*>(address), &value, sizeof value,
                           &read) &&
         read == sizeof value;
}

template <typename Function>
Function NtdllFunction(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

constexpr char kAllocationPlace[] = "private allocation at ";

std::string AllocationPlace(std::uint64_t base) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%#llx", kAllocationPlace,
                static_cast<unsigned long long>(base));
  return name;
}

// A range of addresses with the place its pages are counted in.
struct Place {
  std::uint64_t start;
  std::uint64_t end;
  std::string name;
  bool operator<(const Place& other) const { return start < other.start; }
};

// Windows' view of one process: its places, the most specific first for any address (image
// sections before images, stacks before private regions).
class WindowsView {
 public:
  bool Read(DWORD processId, const std::wstring& ownImage, std::string& error) {
    const tq::UniqueKernelHandle process(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process) {
      error = "cannot open the process";
      return false;
    }
    ReadModules(process.Get(), ownImage);
    ReadStacks(process.Get(), processId);
    ReadRegions(process.Get());
    std::sort(specific_.begin(), specific_.end());
    std::sort(regions_.begin(), regions_.end());
    if (regions_.empty()) {
      error = "no committed regions";
      return false;
    }
    return true;
  }

  // The place of ADDRESS, or empty when Windows reports no committed region there.
  std::string PlaceOf(std::uint64_t address) const {
    for (const std::vector<Place>* places : {&specific_, &regions_}) {
      auto after =
          std::upper_bound(places->begin(), places->end(), Place{address, address, std::string()});
      if (after != places->begin()) {
        const Place& place = *(after - 1);
        if (address < place.end) {
          return place.name;
        }
      }
    }
    return {};
  }

 private:
  void ReadModules(HANDLE process, const std::wstring& ownImage) {
    HMODULE modules[1024];
    DWORD needed = 0;
    if (!EnumProcessModulesEx(process, modules, sizeof modules, &needed, LIST_MODULES_ALL)) {
      return;
    }
    const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), 1024);
    for (DWORD i = 0; i < count; ++i) {
      wchar_t name[MAX_PATH] = {};
      MODULEINFO info = {};
      if (GetModuleBaseNameW(process, modules[i], name, MAX_PATH) == 0 ||
          !GetModuleInformation(process, modules[i], &info, sizeof info)) {
        continue;
      }
      const auto base = reinterpret_cast<std::uint64_t>(info.lpBaseOfDll);
      if (lstrcmpiW(name, ownImage.c_str()) == 0) {
        ReadSections(process, base, info.SizeOfImage);
        continue;
      }
      CharLowerW(name);
      images_.push_back({base, base + info.SizeOfImage, "image of " + Narrow(name)});
    }
  }

  // The program's own image by section; its headers and what lies between sections count as the
  // image's headers.
  void ReadSections(HANDLE process, std::uint64_t base, std::uint64_t size) {
    images_.push_back({base, base + size, "our image: headers"});
    IMAGE_DOS_HEADER dos = {};
    IMAGE_NT_HEADERS64 nt = {};
    if (!ReadRemote(process, base, dos) ||
        !ReadRemote(process, base + static_cast<std::uint64_t>(dos.e_lfanew), nt)) {
      return;
    }
    std::uint64_t section = base + static_cast<std::uint64_t>(dos.e_lfanew) +
                            offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                            nt.FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections;
         ++i, section += sizeof(IMAGE_SECTION_HEADER)) {
      IMAGE_SECTION_HEADER header = {};
      if (!ReadRemote(process, section, header)) {
        return;
      }
      std::string name(reinterpret_cast<const char*>(header.Name),
                       strnlen(reinterpret_cast<const char*>(header.Name), 8));
      // A long name is in the file's string table, which is not loaded.
      if (name.rfind('/', 0) == 0) {
        name += " (a long section name)";
      }
      const std::uint64_t start = base + header.VirtualAddress;
      const std::uint64_t length = (header.Misc.VirtualSize + kPage - 1) / kPage * kPage;
      specific_.push_back({start, start + length, "our image: " + name});
    }
  }

  void ReadStacks(HANDLE process, DWORD processId) {
    const auto query = NtdllFunction<NtQueryInformationThreadFunction>("NtQueryInformationThread");
    const tq::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    if (query == nullptr || !snapshot || !Thread32First(snapshot.Get(), &entry)) {
      return;
    }
    do {
      if (entry.th32OwnerProcessID != processId) {
        continue;
      }
      const tq::UniqueKernelHandle thread(
          OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID));
      ThreadBasic basic = {};
      if (!thread || query(thread.Get(), 0, &basic, sizeof basic, nullptr) != 0) {
        continue;
      }
      const auto tebAddress = reinterpret_cast<std::uint64_t>(basic.tebBase);
      std::uint64_t stackBase = 0;
      std::uint64_t stackBottom = 0;
      if (tebAddress != 0 && ReadRemote(process, tebAddress + kTebStackBase, stackBase) &&
          ReadRemote(process, tebAddress + kTebDeallocationStack, stackBottom) &&
          stackBottom < stackBase) {
        specific_.push_back({stackBottom, stackBase, "thread stacks"});
      }
    } while (Thread32Next(snapshot.Get(), &entry));
  }

  void ReadRegions(HANDLE process) {
    std::uint64_t address = 0;
    MEMORY_BASIC_INFORMATION info = {};
    while (VirtualQueryEx(process, reinterpret_cast<const void*>(address), &info, sizeof info) ==
           sizeof info) {
      const auto base = reinterpret_cast<std::uint64_t>(info.BaseAddress);
      const std::uint64_t end = base + info.RegionSize;
      if (end <= address) {
        break;
      }
      if (info.State == MEM_COMMIT) {
        regions_.push_back({base, end, RegionName(info)});
      }
      address = end;
    }
    // Images first: a module's pages are its own whatever the region says.
    for (const Place& image : images_) {
      specific_.push_back(image);
    }
  }

  static std::string RegionName(const MEMORY_BASIC_INFORMATION& info) {
    if (info.Type == MEM_IMAGE) {
      return "image of a module not in the list";
    }
    if (info.Type == MEM_MAPPED) {
      return "mapped sections";
    }
    return AllocationPlace(reinterpret_cast<std::uint64_t>(info.AllocationBase));
  }

  std::vector<Place> images_;
  std::vector<Place> specific_;
  std::vector<Place> regions_;
};

// One mapping of /proc/PID/smaps with resident anonymous pages.
struct Mapping {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::string path;
  long anonymousKiB = 0;
};

std::vector<Mapping> ReadMappings(unsigned long pid) {
  std::ifstream in(bench::LinuxProcFile(pid, L"smaps").c_str(), std::ios::binary);
  std::vector<Mapping> mappings;
  std::string line;
  while (std::getline(in, line)) {
    unsigned long long start = 0;
    unsigned long long end = 0;
    int consumed = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx %*s %*s %*s %*s%n", &start, &end, &consumed) >= 2 &&
        consumed > 0) {
      Mapping mapping;
      mapping.start = start;
      mapping.end = end;
      const std::size_t path = line.find_first_not_of(' ', static_cast<std::size_t>(consumed));
      mapping.path = path == std::string::npos ? std::string() : line.substr(path);
      mappings.push_back(mapping);
    } else if (line.rfind("Anonymous:", 0) == 0 && !mappings.empty()) {
      mappings.back().anonymousKiB = std::strtol(line.c_str() + 10, nullptr, 10);
    }
  }
  std::vector<Mapping> withPages;
  for (const Mapping& mapping : mappings) {
    if (mapping.anonymousKiB > 0) {
      withPages.push_back(mapping);
    }
  }
  return withPages;
}

// /proc/PID/pagemap: for each page whether it is resident and anonymous (present, and neither a
// file's page nor shared memory).
class PageMap {
 public:
  explicit PageMap(unsigned long pid)
      : file_(CreateFileW(bench::LinuxProcFile(pid, L"pagemap").c_str(), GENERIC_READ,
                          FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  explicit operator bool() const { return static_cast<bool>(file_); }

  // Calls VISIT with the address of each resident anonymous page from START to END.
  void ForEachAnonymous(std::uint64_t start, std::uint64_t end,
                        const std::function<void(std::uint64_t)>& visit) const {
    start = start / kPage * kPage;
    const std::uint64_t pages = (end - start + kPage - 1) / kPage;
    std::vector<std::uint64_t> entries(static_cast<std::size_t>(pages), 0);
    LARGE_INTEGER offset = {};
    offset.QuadPart = static_cast<LONGLONG>(start / kPage * 8);
    DWORD read = 0;
    if (!SetFilePointerEx(file_.Get(), offset, nullptr, FILE_BEGIN) ||
        !ReadFile(file_.Get(), entries.data(), static_cast<DWORD>(pages * 8), &read, nullptr)) {
      return;
    }
    for (std::uint64_t page = 0; page < read / 8; ++page) {
      const std::uint64_t entry = entries[static_cast<std::size_t>(page)];
      const bool present = (entry >> 63) & 1;
      const bool fileOrShared = (entry >> 61) & 1;
      if (present && !fileOrShared) {
        visit(start + page * kPage);
      }
    }
  }

  double ResidentKiB(std::uint64_t start, std::uint64_t end) const {
    double kib = 0.0;
    ForEachAnonymous(start, end,
                     [&](std::uint64_t) { kib += static_cast<double>(kPage) / 1024.0; });
    return kib;
  }

 private:
  tq::UniqueFile file_;
};

std::string UnixPlace(const std::string& path) {
  if (path.empty()) {
    return "Wine's Unix side: anonymous mappings";
  }
  if (path[0] == '[') {
    return "Wine's Unix side: " + path;
  }
  return "Wine's Unix side: " + path.substr(path.find_last_of('/') + 1);
}

// KiB of resident anonymous pages per place.
bool Breakdown(DWORD processId, unsigned long pid, const std::wstring& ownImage,
               std::map<std::string, double>& kib, long& rssAnonKiB) {
  WindowsView windows;
  std::string error;
  if (!windows.Read(processId, ownImage, error)) {
    std::fprintf(stderr, "bench_memory_win: process %lu: %s\n",
                 static_cast<unsigned long>(processId), error.c_str());
    return false;
  }
  const std::vector<Mapping> mappings = ReadMappings(pid);
  const PageMap pages(pid);
  if (!pages || mappings.empty()) {
    std::fprintf(stderr, "bench_memory_win: no pagemap or smaps of Linux process %lu\n", pid);
    return false;
  }
  for (const Mapping& mapping : mappings) {
    pages.ForEachAnonymous(mapping.start, mapping.end, [&](std::uint64_t address) {
      std::string place = windows.PlaceOf(address);
      if (place.empty()) {
        place = UnixPlace(mapping.path);
      }
      kib[place] += static_cast<double>(kPage) / 1024.0;
    });
  }
  const std::string anon = bench::FieldOf(bench::LinuxProcFile(pid, L"status"), "RssAnon:");
  rssAnonKiB = std::strtol(anon.c_str(), nullptr, 10);
  return true;
}

// The heaps of the process, walked by the probe inside it once its pages have been counted (the
// probe's own load comes after); the private allocations they lie in are named after them.
struct HeapFigures {
  bench::HeapProbeHeap heap = {};
  // The resident KiB of each of its largest blocks.
  double largestKiB[bench::kHeapProbeLargest] = {};
};

bool NameHeaps(DWORD processId, unsigned long pid, std::map<std::string, double>& kib,
               std::map<std::string, HeapFigures>& heaps) {
  const PageMap pages(pid);
  auto request = std::make_unique<bench::HeapProbeRequest>();
  std::memset(request.get(), 0, sizeof *request);
  std::wstring error;
  if (!tqe2e::RunInProcess(processId, bench::OwnFolder() + bench::kHeapProbeModule,
                           bench::kHeapProbeEntry, request.get(), sizeof *request, error)) {
    std::fprintf(stderr, "bench_memory_win: %s\n", Narrow(error).c_str());
    return false;
  }
  for (int i = 0; i < request->count && i < bench::kHeapProbeMaxHeaps; ++i) {
    const bench::HeapProbeHeap& heap = request->heaps[i];
    char name[96];
    if (heap.handle == request->processHeap) {
      std::snprintf(name, sizeof name, "heap: the process heap");
    } else if (heap.handle == request->crtHeap) {
      std::snprintf(name, sizeof name, "heap: the C runtime's (malloc, new)");
    } else {
      std::snprintf(name, sizeof name, "heap: another, handle %#llx",
                    static_cast<unsigned long long>(heap.handle));
    }
    HeapFigures& figures = heaps[name];
    figures.heap = heap;
    for (int b = 0; b < bench::kHeapProbeLargest; ++b) {
      figures.largestKiB[b] =
          heap.largest[b] == 0
              ? 0.0
              : pages.ResidentKiB(heap.largestAt[b], heap.largestAt[b] + heap.largest[b]);
    }
    for (int a = 0; a < heap.allocationCount && a < bench::kHeapProbeMaxAllocations; ++a) {
      const auto place = kib.find(AllocationPlace(heap.allocations[a]));
      if (place != kib.end()) {
        kib[name] += place->second;
        kib.erase(place);
      }
    }
  }
  return true;
}

// A program started, its icon shown and left idle; its Windows and Linux process.
struct Running {
  tqe2e::Process process;
  HWND window = nullptr;
  unsigned long linuxPid = 0;
};

bool StartIdle(const std::wstring& commandLine, const wchar_t* exeName, const wchar_t* className,
               const wchar_t* title, Running& running) {
  const std::size_t icons = tqe2e::TrayIconWindows().size();
  running.process = tqe2e::StartProcess(commandLine);
  if (!running.process ||
      !Poll(kTimeoutMs, 10, [&] { return tqe2e::TrayIconWindows().size() > icons; })) {
    return false;
  }
  running.window = tqe2e::WaitForTopLevelWindow(className, title, running.process.Id(), kTimeoutMs);
  Sleep(kSettleMs);
  running.linuxPid = bench::LinuxProcessOf(exeName);
  return running.window != nullptr && running.linuxPid != 0;
}

void Close(Running& running) {
  if (running.window != nullptr) {
    PostMessageW(running.window, WM_CLOSE, 0, 0);
  }
  if (!running.process.WaitForExit(kTimeoutMs)) {
    running.process.Kill();
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_memory_win PRINTER KITINSTALL\n");
    return 2;
  }
  const std::wstring printer = argv[1];
  const std::wstring kitinstall = argv[2];
  const std::wstring bare = bench::OwnFolder() + L"bench_bare_tray.exe";

  std::wstring ourLine;
  if (!Run(Quoted(kitinstall) + L" autostart " + Quoted(printer)) ||
      !tqe2e::ReadRunValue(printer, ourLine)) {
    std::fprintf(stderr, "bench_memory_win: cannot write the autostart of %s\n",
                 Narrow(printer).c_str());
    return 1;
  }
  Running ours;
  Running floor;
  std::map<std::string, double> ourKiB;
  std::map<std::string, double> floorKiB;
  long ourRssAnon = 0;
  long floorRssAnon = 0;
  // One at a time, so that each is alone with Wine's own programs.
  std::map<std::string, HeapFigures> ourHeaps;
  std::map<std::string, HeapFigures> floorHeaps;
  bool measured =
      StartIdle(ourLine, L"trayicon.exe", tq::kFrameClassName, tq::kFrameTitle, ours) &&
      Breakdown(ours.process.Id(), ours.linuxPid, L"trayicon.exe", ourKiB, ourRssAnon) &&
      NameHeaps(ours.process.Id(), ours.linuxPid, ourKiB, ourHeaps);
  Close(ours);
  measured = measured &&
             StartIdle(Quoted(bare) + L" " + Quoted(printer), L"bench_bare_tray.exe",
                       bench::kBareClassName, bench::kBareTitle, floor) &&
             Breakdown(floor.process.Id(), floor.linuxPid, L"bench_bare_tray.exe", floorKiB,
                       floorRssAnon) &&
             NameHeaps(floor.process.Id(), floor.linuxPid, floorKiB, floorHeaps);
  Close(floor);
  if (!measured) {
    std::fprintf(stderr, "bench_memory_win: a program did not start or could not be read\n");
    return 1;
  }

  // Private allocations are listed by place only where the two differ most; the rest are summed.
  const auto isAllocation = [](const std::string& place) {
    return place.rfind(kAllocationPlace, 0) == 0;
  };
  std::set<std::string> places;
  for (const auto& [place, kib] : ourKiB) {
    places.insert(place);
  }
  for (const auto& [place, kib] : floorKiB) {
    places.insert(place);
  }
  std::vector<std::pair<double, std::string>> allocations;
  for (const std::string& place : places) {
    if (isAllocation(place)) {
      allocations.push_back({ourKiB[place] - floorKiB[place], place});
    }
  }
  std::sort(allocations.begin(), allocations.end(),
            [](const auto& a, const auto& b) { return std::abs(a.first) > std::abs(b.first); });
  std::set<std::string> listed;
  for (std::size_t i = 0; i < allocations.size() && i < kListedAllocations; ++i) {
    listed.insert(allocations[i].second);
  }
  std::map<std::string, std::pair<double, double>> rows;
  for (const std::string& place : places) {
    const std::string row =
        isAllocation(place) && listed.count(place) == 0 ? "private allocations, the others" : place;
    rows[row].first += ourKiB[place];
    rows[row].second += floorKiB[place];
  }
  double ourTotal = 0.0;
  double floorTotal = 0.0;
  std::printf("memory breakdown, resident anonymous KiB: our instance, bare program, difference\n");
  for (const auto& [row, kib] : rows) {
    ourTotal += kib.first;
    floorTotal += kib.second;
    if (kib.first == 0.0 && kib.second == 0.0) {
      continue;
    }
    std::printf("  %-58s %7.0f %7.0f %+7.0f\n", row.c_str(), kib.first, kib.second,
                kib.first - kib.second);
  }
  std::printf("  %-58s %7.0f %7.0f %+7.0f\n", "all places", ourTotal, floorTotal,
              ourTotal - floorTotal);
  std::printf("memory breakdown, RssAnon of /proc/PID/status for the same pages: %ld and %ld KiB\n",
              ourRssAnon, floorRssAnon);
  // What the heaps hold: the blocks in use and the free room inside their committed pages.
  std::set<std::string> heapNames;
  for (const auto& [name, heap] : ourHeaps) {
    heapNames.insert(name);
  }
  for (const auto& [name, heap] : floorHeaps) {
    heapNames.insert(name);
  }
  const auto largest = [](const HeapFigures& figures) {
    std::string blocks;
    for (int b = 0; b < bench::kHeapProbeLargest; ++b) {
      if (figures.heap.largest[b] != 0) {
        char block[64];
        std::snprintf(block, sizeof block, "%s%llu (%.0f KiB resident)", blocks.empty() ? "" : ", ",
                      static_cast<unsigned long long>(figures.heap.largest[b]),
                      figures.largestKiB[b]);
        blocks += block;
      }
    }
    return blocks.empty() ? std::string("none") : blocks;
  };
  for (const std::string& name : heapNames) {
    for (const bool isOurs : {true, false}) {
      const HeapFigures& figures = isOurs ? ourHeaps[name] : floorHeaps[name];
      std::printf(
          "memory breakdown, %s, %s: in use %.1f KiB in %llu blocks, the largest %s bytes; %.1f "
          "KiB free\n",
          name.c_str(), isOurs ? "our instance" : "bare program",
          static_cast<double>(figures.heap.busyBytes) / 1024.0,
          static_cast<unsigned long long>(figures.heap.busyBlocks), largest(figures).c_str(),
          static_cast<double>(figures.heap.freeBytes) / 1024.0);
    }
  }
  // The frame is one block of the C runtime's heap.
  std::printf("memory breakdown, the frame object (CMainFrame) of our instance: %zu bytes\n",
              sizeof(CMainFrame));
  return 0;
}
