// Whether the watched printer is still there and still wanted, and the clean-up once it is gone.
#pragma once

#include <string_view>

// The printer data value whose 1 marks a printer as masked: no instance runs for it.
inline constexpr char16_t kMaskValueName[] = u"KVXSetting";

// True when the spooler opens the printer for use. The name goes to the spooler unchanged, also
// when it is empty; a name holding a NUL opens nothing.
bool PrinterOpens(std::u16string_view printerName);

// 1 when the printer cannot be opened or its "KVXSetting" reads (as 4 bytes) as 1; else 0, also
// for an empty name.
int IsPrinterMasked(std::u16string_view printerName);

// Removes what would start or describe a printer that is gone: the command file of its Run value,
// the Run value, and its monitoring-target key (a plain deletion: a key with subkeys stays), all
// found by the printer's key (base/printer_key.h). Every step runs whatever became of the others.
void RemoveDeletedPrinter(std::u16string_view printerName, std::u16string_view portName);
