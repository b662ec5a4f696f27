/*
 * Puts two questions about a printer to the spooler and clears the user's registry of one that is
 * gone. Both questions share one way of opening it, asking for use access only. The clean-up
 * derives a single entry name from printer and port and uses it in each step.
 */
#include <windows.h>
#include <winspool.h>

#include "menu/presence_watch_win.h"

#include <string>

#include "base/fixed_text.h"
#include "base/log.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "driver/monitoring_targets_win.h"
#include "menu/run_entry.h"
#include "menu/run_key_win.h"

namespace {

bool OpenForUse(std::u16string_view printerName, tq::UniquePrinter& printer) {
  // OpenPrinterW needs a terminated, writable name, which a view does not promise.
  std::u16string name(printerName);
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
  return OpenPrinterW(tq::AsWide(name.data()), printer.Put(), &defaults) != FALSE;
}

}  // namespace

bool PrinterOpens(std::u16string_view printerName) {
  tq::UniquePrinter printer;
  return OpenForUse(printerName, printer);
}

int IsPrinterMasked(std::u16string_view printerName) {
  LogWrite(u"IsPrinterMasked");
  if (printerName.empty()) {
    return 0;
  }
  tq::UniquePrinter printer;
  if (!OpenForUse(printerName, printer)) {
    return 1;
  }
  DWORD value = 0;
  DWORD needed = 0;
  // No type is asked for, so only the bytes count: the text "1" also fills four bytes but reads as
  // 49, not masked. A longer value fails with ERROR_MORE_DATA and gives 0.
  const DWORD status =
      GetPrinterDataW(printer.Get(), const_cast<wchar_t*>(tq::AsWide(kMaskValueName)), nullptr,
                      reinterpret_cast<BYTE*>(&value), sizeof value, &needed);
  return status == ERROR_SUCCESS && value == 1 ? 1 : 0;
}

void RemoveDeletedPrinter(std::u16string_view printerName, std::u16string_view portName) {
  LogWrite(u"Delete Reg HKCU\\run");
  const std::u16string_view entry = tq::RunEntryName(printerName, portName);
  const bool network = printerName.empty();
  DelOldIconRegFile(entry);
  DeleteRunValue(entry);
  tq::Text260 keyPath;
  // An empty subkey would name HKEY_CURRENT_USER itself, so the deletion needs a path that was
  // found and is not empty.
  if (FindTargetKey(entry, network, keyPath) == 0 && !keyPath.Empty()) {
    RegDeleteKeyW(HKEY_CURRENT_USER, tq::AsWide(keyPath.CStr()));
  }
}
