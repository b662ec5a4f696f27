// What the print spooler answered when a printer was opened by its name.
#pragma once

namespace tq {

enum class PrinterOpenResult {
  kOpened,
  // The spooler answered that no printer of that name exists (ERROR_INVALID_PRINTER_NAME).
  kNoSuchPrinter,
  // No answer about the printer: the spooler unreachable or not ready, access refused, out of
  // memory, a time-out, or a name that was not passed on.
  kFailed,
};

}  // namespace tq
