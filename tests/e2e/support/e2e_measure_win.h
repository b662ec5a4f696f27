// What the soak and the reliability tests count of another process under Wine: its kernel handles,
// GDI objects and windows. Wine answers GetGuiResources and GetProcessHandleCount with nothing, so
// each count comes from a place that does know it: the wineserver's handle list, the process's own
// GDI handle table and the server's window list.
#pragma once

#include <windows.h>

#include <string>

namespace tqe2e {

inline constexpr long kNotMeasured = -1;

struct ResourceSample {
  long handles = kNotMeasured;      // kernel handles the wineserver holds for the process
  long gdiObjects = kNotMeasured;   // used entries of the process's GDI handle table
  long userWindows = kNotMeasured;  // windows of the process: top-level, child and message-only
};

// The kernel handle count of PROCESS_ID, from the system's process list; kNotMeasured when the
// process is not in it.
long CountHandles(DWORD processId);

// Used entries of the GDI handle table that PROCESS's environment block points at (PROCESS needs
// PROCESS_QUERY_INFORMATION and PROCESS_VM_READ); kNotMeasured when it cannot be read.
long CountGdiObjects(HANDLE process);

// Every window of PROCESS_ID: top-level ones with their children, and message-only ones.
long CountWindows(DWORD processId);

// All counts of PROCESS_ID at once; false with a message in ERROR when the process cannot be
// opened or a figure cannot be had.
bool SampleProcess(DWORD processId, ResourceSample& sample, std::wstring& error);

// The least of each count over READS samples INTERVAL_MS apart. An object that the process holds
// only while it handles one message (the log file a timer tick opens and closes, the printer it
// opens for a check) is missing from some reads; one that it keeps is in all of them, so a leak
// still shows in full.
bool SampleSettled(DWORD processId, int reads, DWORD intervalMs, ResourceSample& sample,
                   std::wstring& error);

}  // namespace tqe2e
