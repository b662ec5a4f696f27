#include "setupdata/printer_handle_win.h"

#include <string>

#include "base/wide_text_win.h"

tq::PrinterOpenResult CPrinterHandle::TryOpen(std::u16string_view printerName) {
  handle_.Reset();
  if (printerName.empty() || printerName.find(u'\0') != std::u16string_view::npos) {
    return tq::PrinterOpenResult::kFailed;
  }
  std::u16string name(printerName);
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
  if (OpenPrinterW(tq::AsWide(name.data()), handle_.Put(), &defaults) != FALSE) {
    return tq::PrinterOpenResult::kOpened;
  }
  return GetLastError() == ERROR_INVALID_PRINTER_NAME ? tq::PrinterOpenResult::kNoSuchPrinter
                                                      : tq::PrinterOpenResult::kFailed;
}
