// A printer's driver and port names as the print spooler reports them (printer information level
// 2).
#pragma once

#include "base/fixed_text.h"

#include <cstdint>
#include <memory>
#include <string_view>

enum class PrinterInfoStatus {
  kNotOpened,      // no such printer (or a name the spooler would read differently)
  kNoInformation,  // opened, but its information could not be had
  kRead,
};

// The printer's level-2 information (a PRINTER_INFO_2W with the texts it points to) in `info`,
// which is released first.
PrinterInfoStatus ReadPrinterInfo2(std::u16string_view printerName,
                                   std::unique_ptr<std::uint8_t[]>& info);

// Both outputs are emptied first. 1 when at least one of the two names was copied, else 0.
int GetPrinterDriverAndPort(std::u16string_view printerName, tq::Text260& driverName,
                            tq::Text260& portName);

// The driver name alone; 1 when it was copied.
int GetPrinterDriverName(std::u16string_view printerName, tq::Text260& driverName);
