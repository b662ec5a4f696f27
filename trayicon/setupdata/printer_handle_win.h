// Owner of one print-spooler printer handle, opened for use (PRINTER_ACCESS_USE): the one way the
// program opens a printer. Operations that are done with the handle close it at once; whatever is
// still held is closed on destruction.
#pragma once

#include <windows.h>

#include <string_view>

#include "base/unique_handle_win.h"
#include "setupdata/printer_open.h"

class CPrinterHandle {
 public:
  // Opens the printer and tells what the spooler answered. Opening again closes the held handle
  // first. An empty name, or one holding a NUL (the spooler would stop there and open another
  // printer), is not passed on: kFailed without asking.
  tq::PrinterOpenResult TryOpen(std::u16string_view printerName);
  // True when the printer opened.
  bool Open(std::u16string_view printerName) {
    return TryOpen(printerName) == tq::PrinterOpenResult::kOpened;
  }
  // Closes the handle now (when one is held) and clears it.
  void Close() { handle_.Reset(); }
  HANDLE Get() const { return handle_.Get(); }

 private:
  tq::UniquePrinter handle_;
};
