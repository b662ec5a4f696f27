#include "driver/printer_presence_win.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "base/same_name_win.h"
#include "base/wide_text_win.h"
#include "setupdata/printer_handle_win.h"

namespace {

// The first request offers this much room; only a longer list costs another request.
constexpr DWORD kListRoom = 16384;
// A list that grows between the two requests is asked for again, a few times.
constexpr int kListAttempts = 3;

// The spooler's list of printers at LEVEL, of the kinds FLAGS names: its COUNT records at the start
// of BUFFER. False when it could not be had.
bool ReadPrinterList(DWORD flags, DWORD level, std::vector<BYTE>& buffer, DWORD& count) {
  buffer.assign(kListRoom, 0);
  for (int attempt = 0; attempt < kListAttempts; ++attempt) {
    DWORD needed = 0;
    count = 0;
    if (EnumPrintersW(flags, nullptr, level, buffer.data(), static_cast<DWORD>(buffer.size()),
                      &needed, &count)) {
      return true;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) {
      return false;
    }
    buffer.assign(needed, 0);
  }
  return false;
}

// Whether the local printers and the user's connections include one named PRINTER_NAME (level 4:
// names only, answered without asking print servers).
tq::PrinterListAnswer ListOfNames(std::u16string_view printerName) {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!ReadPrinterList(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 4, buffer, count)) {
    return tq::PrinterListAnswer::kNotRead;
  }
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (tq::SameName(tq::AsU16View(printers[i].pPrinterName), printerName)) {
      return tq::PrinterListAnswer::kHolds;
    }
  }
  return tq::PrinterListAnswer::kLacks;
}

// Whether a local printer uses PORT_NAME (level 5: names and ports).
tq::PrinterListAnswer ListOfPorts(std::u16string_view portName) {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!ReadPrinterList(PRINTER_ENUM_LOCAL, 5, buffer, count)) {
    return tq::PrinterListAnswer::kNotRead;
  }
  const auto* printers = reinterpret_cast<const PRINTER_INFO_5W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    for (std::u16string_view port : tq::PortsOf(tq::AsU16View(printers[i].pPortName))) {
      if (tq::SameName(port, portName)) {
        return tq::PrinterListAnswer::kHolds;
      }
    }
  }
  return tq::PrinterListAnswer::kLacks;
}

}  // namespace

tq::PrinterPresence AskPrinterPresence(std::u16string_view printerName,
                                       std::u16string_view portName) {
  if (printerName.empty()) {
    return portName.empty() ? tq::PrinterPresence::kUnknown
                            : tq::PresenceByPort(ListOfPorts(portName));
  }
  CPrinterHandle printer;
  const tq::PrinterOpenResult open = printer.TryOpen(printerName);
  printer.Close();
  // Only an answer of "no such printer" needs the list to confirm it.
  const tq::PrinterListAnswer list = open == tq::PrinterOpenResult::kNoSuchPrinter
                                         ? ListOfNames(printerName)
                                         : tq::PrinterListAnswer::kNotRead;
  return tq::PresenceByName(open, list);
}
