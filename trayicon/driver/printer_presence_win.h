// Asks the print spooler whether the printer an instance watches is still there, by the rule of
// driver/printer_presence.h: the printer is opened by its name, and only when the spooler answers
// that there is no such printer is its list of printers and connections read to confirm it.
#pragma once

#include <string_view>

#include "driver/printer_presence.h"

// By PRINTER_NAME; with an empty printer name, by PORT_NAME among the local printers' ports. With
// neither, kUnknown.
tq::PrinterPresence AskPrinterPresence(std::u16string_view printerName,
                                       std::u16string_view portName);
