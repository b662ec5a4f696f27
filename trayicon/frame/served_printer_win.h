// Which printer a frame window serves, told on the window itself so that any process can read it:
// a window property whose value is a mark of the printer's key. The single-instance table keeps
// only window handles, and a handle of a window that has gone may have been given to the frame of
// another printer's instance: a record's window counts as live only when it is one of ours and its
// mark is that of the record's printer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace tq {

// The mark of a printer key: names that SameName takes as one (letters in either case) have the
// same mark, and other names, but for one chance in 2^64, other marks. Never 0.
std::uint64_t ServedPrinterMark(std::u16string_view printerKey);

// Tells on WINDOW that it serves PRINTER_KEY; false when the property cannot be set.
bool MarkServedPrinter(HWND window, std::u16string_view printerKey);
// Takes the mark off WINDOW, as a window must before it goes.
void UnmarkServedPrinter(HWND window);

// True when WINDOW is a frame window of this program (class "TrayIconWClass") marked as serving
// PRINTER_KEY.
bool ServesPrinter(HWND window, std::u16string_view printerKey);

}  // namespace tq
