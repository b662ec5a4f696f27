/*
 * Turns a counted name view into the NUL-terminated, writable string OpenPrinterW takes, and
 * leaves no earlier handle held when opening fails.
 */
#include "setupdata/printer_handle_win.h"

#include <string>

#include "base/wide_text_win.h"

bool CPrinterHandle::OpenAsGiven(std::u16string_view printerName) {
  handle_.Reset();
  if (printerName.find(u'\0') != std::u16string_view::npos) {
    return false;
  }
  std::u16string name(printerName);
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
  return OpenPrinterW(tq::AsWide(name.data()), handle_.Put(), &defaults) != FALSE;
}
