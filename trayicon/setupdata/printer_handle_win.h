// Owner of one print-spooler printer handle, opened for use (PRINTER_ACCESS_USE): the one way the
// program opens a printer. Operations that are done with the handle close it at once; whatever is
// still held is closed on destruction.
#pragma once

#include <windows.h>

#include <string_view>

#include "base/unique_handle_win.h"

class CPrinterHandle {
 public:
  // An empty name fails without asking the spooler. Opening again closes the held handle first.
  bool Open(std::u16string_view printerName) {
    return !printerName.empty() && OpenAsGiven(printerName);
  }
  // The presence check's open: the name goes to the spooler as it is, also when it is empty (the
  // spooler decides what that opens). Either way a name holding a NUL fails without asking: the
  // spooler would stop there and open another printer.
  bool OpenAsGiven(std::u16string_view printerName);
  // Closes the handle now (when one is held) and clears it.
  void Close() { handle_.Reset(); }
  HANDLE Get() const { return handle_.Get(); }

 private:
  tq::UniquePrinter handle_;
};
