// tqmenuprobe.dll: loaded into the process that shows a popup menu, it reads that menu's items
// for the end-to-end helpers (see ReadPopupMenu).
#include "menu_probe_win.h"

extern "C" __declspec(dllexport) DWORD WINAPI TqReadMenu(void* request) {
  if (request == nullptr) {
    return 0;
  }
  tqe2e::ReadMenuItems(*static_cast<tqe2e::MenuProbeRequest*>(request));
  return 1;
}
