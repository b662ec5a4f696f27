// Whether the watched printer is still there and still wanted, and the clean-up once it is gone.
#pragma once

#include <string_view>

#include "driver/printer_presence.h"
#include "watch/presence_rules.h"

// The printer data value whose 1 marks a printer as masked: no instance runs for it.
inline constexpr char16_t kMaskValueName[] = u"KVXSetting";

// The printer's "KVXSetting", read as 4 bytes: kMasked when it reads as 1; kNotOpened when the
// printer does not open; else kNotMasked, also for an empty name.
tq::MaskAnswer CheckPrinterMask(std::u16string_view printerName);

// 1 when the printer's "KVXSetting" says it is masked, else 0 (also when it does not open: only
// the presence check may conclude that it is gone).
int IsPrinterMasked(std::u16string_view printerName);

// What the start-up learns of its printer, asked once: masked, gone (by the rule of
// driver/printer_presence.h), watched, or no answer. A printer known only by its port is watched:
// the start-up does not ask about it.
tq::PrinterStanding PrinterStandingOf(std::u16string_view printerName,
                                      std::u16string_view portName);

// Removes what would start or describe a printer that is gone: the command file of its Run value,
// the Run value, and its monitoring-target key (a plain deletion: a key with subkeys stays), all
// found by the printer's key (base/printer_key.h). Every step runs whatever became of the others.
void RemoveDeletedPrinter(std::u16string_view printerName, std::u16string_view portName);
