/*
 * Counts the kernel handles, GDI objects and windows of another process from outside it.
 * SampleProcess opens the process, runs the three counters and turns a failed handle or GDI count
 * into an error text; SampleSettled repeats that and keeps the smallest figures. The handle and
 * window counts need only the process id, while the GDI count reads the other process's memory and
 * needs a handle with the rights for it.
 */
#include "e2e_measure_win.h"

#include <winternl.h>

#include <algorithm>
#include <vector>

#include "base/unique_handle_win.h"

namespace tqe2e {

namespace {

using QuerySystem = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);

constexpr ULONG kSystemHandleInformation = 16;
// The status for a buffer that is too small; CountHandles answers it by growing the buffer and
// asking again.
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// One row of the system's handle list.
struct HandleEntry {
  // The query fills these fields in as raw bytes, so their order and widths must stay as they are,
  // although only processId is read.
  ULONG processId;
  BYTE objectType;
  BYTE flags;
  USHORT handle;
  PVOID object;
  ACCESS_MASK access;
};

// The rows follow one another in the query's buffer; entries marks where the first one starts and
// count tells how many there are.
struct HandleList {
  ULONG count;
  HandleEntry entries[1];
};

// The GDI handle table's place in a 64-bit process environment block, and one entry of it:
// kernel object, owner, unique bits, type (0 once the handle is freed), flags, user data.
constexpr std::size_t kPebGdiTableOffset = 0xF8;
// The full table takes 0x10000 * 24 = 1572864 bytes, exactly 384 chunks of 4096, so reading whole
// chunks ends at the buffer's end and not beyond it.
constexpr std::size_t kGdiEntryBytes = 24;
constexpr std::size_t kGdiEntryTypeOffset = 14;
constexpr std::size_t kGdiMaxEntries = 0x10000;
constexpr std::size_t kReadChunk = 4096;

// Gives nullptr when ntdll.dll does not export NAME; both callers test for that before the call.
template <typename Function>
Function NtdllFunction(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<long*>(count);
  return TRUE;
}

// Travels through the LPARAM of the enumeration callbacks, which add to the same count.
struct WindowCount {
  DWORD processId;
  long count;
};

// Serves as the callback of EnumWindows and is also called directly for message-only windows.
// EnumChildWindows goes down through all levels, so nested children need no recursion here.
// Returning TRUE keeps the enumeration going after windows of other processes.
BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
  auto& state = *reinterpret_cast<WindowCount*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == state.processId) {
    ++state.count;
    EnumChildWindows(window, CountChild, reinterpret_cast<LPARAM>(&state.count));
  }
  return TRUE;
}

}  // namespace

// Fetches the handle list of the whole system and counts the rows with this id. An id without rows
// counts as 0; kNotMeasured stands for a query that failed.
long CountHandles(DWORD processId) {
  const auto query = NtdllFunction<QuerySystem>("NtQuerySystemInformation");
  if (query == nullptr) {
    return kNotMeasured;
  }
  // The list grows while it is asked for; ask again with the size it wants plus room.
  std::vector<BYTE> buffer(1 << 20);
  // The limit keeps a list that outgrows the buffer each time from holding the caller here
  // forever.
  for (int attempt = 0; attempt < 8; ++attempt) {
    ULONG needed = 0;
    const NTSTATUS status =
        query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == kInfoLengthMismatch) {
      // At least doubling makes progress even if the wanted size is reported too low. With 1048576
      // bytes and 1500000 needed, the new size is 2097152, the larger of that and 1565536.
      buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 65536));
      continue;
    }
    if (status != 0) {
      return kNotMeasured;
    }
    const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
    long count = 0;
    for (ULONG i = 0; i < list->count; ++i) {
      if (list->entries[i].processId == processId) {
        ++count;
      }
    }
    return count;
  }
  return kNotMeasured;
}

// Follows two pointers: the query gives the address of the environment block, and the block holds
// the address of the table. Both are addresses in the other process, so they are read through
// ReadProcessMemory and not dereferenced here.
long CountGdiObjects(HANDLE process) {
  const auto query = NtdllFunction<QueryProcess>("NtQueryInformationProcess");
  PROCESS_BASIC_INFORMATION basic = {};
  ULONG length = 0;
  if (query == nullptr ||
      query(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0 ||
      basic.PebBaseAddress == nullptr) {
    return kNotMeasured;
  }
  std::uint64_t table = 0;
  SIZE_T read = 0;
  if (!ReadProcessMemory(process,
                         reinterpret_cast<const BYTE*>(basic.PebBaseAddress) + kPebGdiTableOffset,
                         &table, sizeof table, &read) ||
      read != sizeof table || table == 0) {
    return kNotMeasured;
  }
  // Read in pages: the table's end may not be mapped in full.
  std::vector<BYTE> entries(kGdiMaxEntries * kGdiEntryBytes);
  std::size_t total = 0;
  while (total < entries.size()) {
    // The first chunk that cannot be read ends the loop, and the entries read before it still
    // count.
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table + total),
                           entries.data() + total, kReadChunk, &read) ||
        read == 0) {
      break;
    }
    total += read;
  }
  if (total < kGdiEntryBytes) {
    return kNotMeasured;
  }
  long used = 0;
  // 4096 is no multiple of 24, so a table cut short can end inside an entry. One chunk holds 170
  // whole entries, and the 16 bytes left over are not looked at.
  for (std::size_t at = 0; at + kGdiEntryBytes <= total; at += kGdiEntryBytes) {
    if (entries[at + kGdiEntryTypeOffset] != 0) {
      ++used;
    }
  }
  return used;
}

long CountWindows(DWORD processId) {
  WindowCount state = {processId, 0};
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&state));
  // EnumWindows does not report message-only windows, so they are walked here; each window found
  // is the starting point for the next search.
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
       window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
    CountTopLevel(window, reinterpret_cast<LPARAM>(&state));
  }
  return state.count;
}

// The sample is reset first, so a process that cannot be opened leaves all counts at kNotMeasured
// and not at older figures.
bool SampleProcess(DWORD processId, ResourceSample& sample, std::wstring& error) {
  sample = {};
  tq::UniqueKernelHandle process(
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  if (!process) {
    error = L"cannot open process " + std::to_wstring(processId) + L" (error " +
            std::to_wstring(GetLastError()) + L")";
    return false;
  }
  sample.handles = CountHandles(processId);
  sample.gdiObjects = CountGdiObjects(process.Get());
  sample.userWindows = CountWindows(processId);
  if (sample.handles == kNotMeasured) {
    error = L"the system's handle list cannot be read";
    return false;
  }
  if (sample.gdiObjects == kNotMeasured) {
    error = L"the GDI handle table of process " + std::to_wstring(processId) + L" cannot be read";
    return false;
  }
  return true;
}

// The first sample is the starting value and the loop adds READS - 1 more, so three reads sleep
// twice. Each minimum is taken on its own: handles 52, 50, 51 and GDI objects 9, 10, 9 give 50 and
// 9, though no single read saw that pair. One failed read fails the whole call.
bool SampleSettled(DWORD processId, int reads, DWORD intervalMs, ResourceSample& sample,
                   std::wstring& error) {
  if (!SampleProcess(processId, sample, error)) {
    return false;
  }
  for (int i = 1; i < reads; ++i) {
    Sleep(intervalMs);
    ResourceSample next;
    if (!SampleProcess(processId, next, error)) {
      return false;
    }
    sample.handles = std::min(sample.handles, next.handles);
    sample.gdiObjects = std::min(sample.gdiObjects, next.gdiObjects);
    sample.userWindows = std::min(sample.userWindows, next.userWindows);
  }
  return true;
}

}  // namespace tqe2e
