// The system functions that only some systems have, in one list: each is looked up by name in its
// module and is null where the running system lacks it. The callers fall back to what every system
// has (the system DPI, unscaled metrics, no shield).
#pragma once

#include <windows.h>
#include <shellapi.h>

namespace tq {

struct LateBoundFunctions {
  // user32, Windows 10 1607 and later.
  UINT(WINAPI* getDpiForSystem)() = nullptr;
  int(WINAPI* getSystemMetricsForDpi)(int index, UINT dpi) = nullptr;
  BOOL(WINAPI* systemParametersInfoForDpi)
  (UINT action, UINT size, void* data, UINT winIni, UINT dpi) = nullptr;
  // shcore, Windows 8.1 and later: loaded from the system folder once and kept.
  HRESULT(WINAPI* getDpiForMonitor)(HMONITOR monitor, int type, UINT* dpiX, UINT* dpiY) = nullptr;
};

// Looked up at the first call, once for the process: the menu's measuring asks for each item.
const LateBoundFunctions& LateBound();

// The shell's stock-icon query in SHELL, a shell module the process has loaded already (it is
// never loaded for it); null when SHELL is null or lacks it.
using StockIconQuery = HRESULT(WINAPI*)(SHSTOCKICONID id, UINT flags, SHSTOCKICONINFO* info);
StockIconQuery StockIconQueryOf(HMODULE shell);

}  // namespace tq
