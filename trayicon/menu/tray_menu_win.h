// The popup menu's fixed part, as the start-up loads it: the resource module's menu 801, whose
// first popup's first item is made the printer's.
#pragma once

#include <windows.h>

#include <string_view>

#include "base/unique_handle_win.h"

namespace tq {

// Menu 801 of RESOURCES with the first item of its first popup opening the status window (command
// 900) and reading PRINTER_NAME, in bold as the default. Empty when the module has no such menu or
// the menu no popup.
UniqueMenu LoadTrayMenu(HMODULE resources, std::u16string_view printerName);

}  // namespace tq
