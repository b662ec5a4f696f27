// The key a printer is filed under in the single-instance table, the monitoring targets and the Run
// key: its name, or, for a printer known by its port alone (a network printer), the port's name.
#pragma once

#include <string_view>

namespace tq {

struct PrinterKey {
  std::u16string_view name;
  // No printer name but a port name: the key is the port's, and its monitoring target a network
  // target.
  bool network = false;
};

PrinterKey PrinterKeyOf(std::u16string_view printerName, std::u16string_view portName);

}  // namespace tq
