// What the heap probe module (tqheapprobe.dll) and the memory benchmark exchange: the probe runs
// inside the measured process, where alone its heaps can be walked, and reports each heap's blocks
// and the allocations of the address space they lie in.
#pragma once

#include <windows.h>

#include <cstdint>

namespace bench {

inline constexpr char kHeapProbeEntry[] = "TqWalkHeaps";
inline constexpr wchar_t kHeapProbeModule[] = L"tqheapprobe.dll";
inline constexpr int kHeapProbeMaxHeaps = 16;
inline constexpr int kHeapProbeMaxAllocations = 64;
inline constexpr int kHeapProbeLargest = 6;

struct HeapProbeHeap {
  std::uint64_t handle;
  // The blocks handed out and not freed: their bytes as asked for, and their count.
  std::uint64_t busyBytes;
  std::uint64_t busyBlocks;
  // The largest blocks in use, largest first: their sizes and addresses.
  std::uint64_t largest[kHeapProbeLargest];
  std::uint64_t largestAt[kHeapProbeLargest];
  // Free blocks inside the heap's committed memory.
  std::uint64_t freeBytes;
  // The allocation bases (VirtualQuery) of the memory the heap's regions and blocks lie in.
  std::int32_t allocationCount;
  std::uint64_t allocations[kHeapProbeMaxAllocations];
};

struct HeapProbeRequest {
  std::uint64_t processHeap;
  // The C runtime's heap (malloc and the C++ allocations), as msvcrt names it; 0 without one.
  std::uint64_t crtHeap;
  std::int32_t count;
  HeapProbeHeap heaps[kHeapProbeMaxHeaps];
};

}  // namespace bench
