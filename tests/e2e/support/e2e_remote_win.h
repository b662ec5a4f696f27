// Code of a module of ours run inside another process: what can be read only from within the
// process (its popup menus under Wine, its heaps) is read by a probe module loaded there.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace tqe2e {

// Loads the module at PROBE_PATH into PROCESS_ID, runs its export ENTRY there on a thread of its
// own with a copy of the SIZE bytes at REQUEST, reads the copy back into REQUEST once ENTRY has
// answered 1, and unloads the module. False, with what went wrong in ERROR, when any step fails.
bool RunInProcess(DWORD processId, const std::wstring& probePath, const char* entry, void* request,
                  std::size_t size, std::wstring& error);

}  // namespace tqe2e
