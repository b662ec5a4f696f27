/*
 * Asks the spooler whether a printer is masked and clears the registrations of one that has been
 * deleted. CheckPrinterMask makes the mask query; IsPrinterMasked narrows its answer to a flag,
 * and PrinterStandingOf goes on to the presence check only when the printer does not open.
 * RemoveDeletedPrinter does not ask whether the printer is gone, so its caller must have settled
 * that first.
 */
#include "watch/presence_watch_win.h"

#include <windows.h>
#include <winspool.h>

#include <string>

#include "base/fixed_text.h"
#include "base/log.h"
#include "base/printer_key.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "driver/monitoring_targets_win.h"
#include "driver/printer_presence_win.h"
#include "watch/run_key_win.h"
#include "setupdata/printer_handle_win.h"

tq::MaskAnswer CheckPrinterMask(std::u16string_view printerName) {
  LogWrite(u"IsPrinterMasked");
  // An empty name must not reach Open: a kNotOpened from there would send PrinterStandingOf on to
  // the presence check.
  if (printerName.empty()) {
    return tq::MaskAnswer::kNotMasked;
  }
  CPrinterHandle printer;
  if (!printer.Open(printerName)) {
    return tq::MaskAnswer::kNotOpened;
  }
  // Starts at zero because a shorter value fills only the low bytes: a single byte 1 then still
  // reads as 1.
  DWORD value = 0;
  DWORD needed = 0;
  const DWORD status =
      GetPrinterDataW(printer.Get(), const_cast<wchar_t*>(tq::AsWide(kMaskValueName)), nullptr,
                      reinterpret_cast<BYTE*>(&value), sizeof value, &needed);
  return status == ERROR_SUCCESS && value == 1 ? tq::MaskAnswer::kMasked
                                               : tq::MaskAnswer::kNotMasked;
}

int IsPrinterMasked(std::u16string_view printerName) {
  return CheckPrinterMask(printerName) == tq::MaskAnswer::kMasked ? 1 : 0;
}

tq::PrinterStanding PrinterStandingOf(std::u16string_view printerName,
                                      std::u16string_view portName) {
  switch (CheckPrinterMask(printerName)) {
    case tq::MaskAnswer::kMasked:
      return tq::PrinterStanding::kMasked;
    case tq::MaskAnswer::kNotMasked:
      return tq::PrinterStanding::kWatched;
    case tq::MaskAnswer::kNotOpened:
      break;
    case tq::MaskAnswer::kNoAnswer:
      return tq::PrinterStanding::kUnknown;
  }
  // A printer that opens by now is asked about again, mask and all.
  return AskPrinterPresence(printerName, portName) == tq::PrinterPresence::kGone
             ? tq::PrinterStanding::kGone
             : tq::PrinterStanding::kUnknown;
}

void RemoveDeletedPrinter(std::u16string_view printerName, std::u16string_view portName) {
  LogWrite(u"Delete Reg HKCU\\run");
  const tq::PrinterKey key = tq::PrinterKeyOf(printerName, portName);
  // The file goes first, since its path is read from the Run value that the next call deletes.
  DelOldIconRegFile(key.name);
  DeleteRunValue(key.name);
  tq::Text260 keyPath;
  if (FindTargetKey(key.name, key.network, keyPath) == kTargetFound && !keyPath.Empty()) {
    RegDeleteKeyW(HKEY_CURRENT_USER, tq::AsWide(keyPath.CStr()));
  }
}
