/*
 * Prefers the printer name and takes the port name only when that is empty; with both empty the
 * key is empty and not a network one.
 */
#include "base/printer_key.h"

namespace tq {

PrinterKey PrinterKeyOf(std::u16string_view printerName, std::u16string_view portName) {
  if (printerName.empty() && !portName.empty()) {
    return {portName, true};
  }
  return {printerName, false};
}

}  // namespace tq
