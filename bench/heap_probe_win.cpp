// tqheapprobe.dll: loaded into the process the memory benchmark measures, it walks that process's
// heaps (see heap_probe_win.h).
#include "heap_probe_win.h"

#include <utility>

namespace {

// Records the base of the allocation that holds ADDRESS, once per heap: many blocks share one
// base, and a base beyond kHeapProbeMaxAllocations is dropped.
void NoteAllocation(bench::HeapProbeHeap& heap, const void* address) {
  MEMORY_BASIC_INFORMATION info = {};
  if (VirtualQuery(address, &info, sizeof info) != sizeof info) {
    return;
  }
  const auto base = reinterpret_cast<std::uint64_t>(info.AllocationBase);
  for (int i = 0; i < heap.allocationCount; ++i) {
    if (heap.allocations[i] == base) {
      return;
    }
  }
  if (heap.allocationCount < bench::kHeapProbeMaxAllocations) {
    heap.allocations[heap.allocationCount++] = base;
  }
}

// Keeps the block of SIZE at ADDRESS among the largest, in order.
void NoteBlock(bench::HeapProbeHeap& heap, std::uint64_t size, const void* address) {
  std::uint64_t at = reinterpret_cast<std::uint64_t>(address);
  // What a swap displaces is carried on to the smaller slots. With 50, 30 and zeros kept, a block
  // of 40 takes the place of 30, which then takes the first zero.
  for (int i = 0; i < bench::kHeapProbeLargest; ++i) {
    if (size > heap.largest[i]) {
      std::swap(size, heap.largest[i]);
      std::swap(at, heap.largestAt[i]);
    }
  }
}

void Walk(HANDLE handle, bench::HeapProbeHeap& heap) {
  // Cleared before the lock is tried, so a heap that cannot be locked reports its handle and
  // zeros.
  heap = {};
  heap.handle = reinterpret_cast<std::uint64_t>(handle);
  // Held for the whole walk, so that no other thread changes the heap between two HeapWalk calls.
  if (!HeapLock(handle)) {
    return;
  }
  // A null lpData makes HeapWalk start at the heap's first element.
  PROCESS_HEAP_ENTRY entry = {};
  while (HeapWalk(handle, &entry)) {
    if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) {
      heap.busyBytes += entry.cbData;
      ++heap.busyBlocks;
      NoteBlock(heap, entry.cbData, entry.lpData);
    } else if ((entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE)) == 0) {
      heap.freeBytes += entry.cbData;
    }
    // Regions and uncommitted ranges count as neither busy nor free, but their addresses are noted
    // too.
    if (entry.lpData != nullptr) {
      NoteAllocation(heap, entry.lpData);
    }
  }
  HeapUnlock(handle);
}

}  // namespace

// Has the signature of a thread start routine; PARAMETER must be a HeapProbeRequest in this
// process's address space.
extern "C" __declspec(dllexport) DWORD WINAPI TqWalkHeaps(void* parameter) {
  if (parameter == nullptr) {
    return 0;
  }
  auto& request = *static_cast<bench::HeapProbeRequest*>(parameter);
  request.processHeap = reinterpret_cast<std::uint64_t>(GetProcessHeap());
  using GetHeapHandle = HANDLE(__cdecl*)();
  const HMODULE crt = GetModuleHandleW(L"msvcrt.dll");
  const auto crtHeap = crt != nullptr ? reinterpret_cast<GetHeapHandle>(reinterpret_cast<void*>(
                                            GetProcAddress(crt, "_get_heap_handle")))
                                      : nullptr;
  request.crtHeap = crtHeap != nullptr ? reinterpret_cast<std::uint64_t>(crtHeap()) : 0;
  HANDLE handles[bench::kHeapProbeMaxHeaps] = {};
  const DWORD count = GetProcessHeaps(bench::kHeapProbeMaxHeaps, handles);
  // GetProcessHeaps returns the number of heaps even when it exceeds the array: 20 heaps give a
  // count of 16, which keeps the loop inside both arrays.
  request.count = static_cast<std::int32_t>(
      count < static_cast<DWORD>(bench::kHeapProbeMaxHeaps) ? count : bench::kHeapProbeMaxHeaps);
  for (int i = 0; i < request.count; ++i) {
    Walk(handles[i], request.heaps[i]);
  }
  return 1;
}
