// A printer's driver and port names as the print spooler reports them (printer information level 2).
#pragma once

#include "base/fixed_text.h"

#include <string_view>

// Both outputs are emptied first. 1 when at least one of the two names was copied, else 0.
int GetPrinterDriverAndPort(std::u16string_view printerName, tq::Text260& driverName,
                            tq::Text260& portName);

// The driver name alone; 1 when it was copied.
int GetPrinterDriverName(std::u16string_view printerName, tq::Text260& driverName);
