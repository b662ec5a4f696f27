/*
 * Reads a printer's level-2 information from the spooler and takes the driver and port names out
 * of it. Every getter goes through ReadPrinterInfo2, whose buffer holds both the structure and the
 * texts its pointers refer to, so names are copied out before that buffer is freed. Where the
 * caller can be told, AnswerOfPrinterInfo separates a printer that is gone from a spooler that
 * gave no answer.
 */
#include "driver/spooler_printer_info_win.h"

#include <windows.h>
#include <winspool.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "driver/printer_presence.h"
#include "driver/printer_presence_win.h"
#include "setupdata/printer_handle_win.h"

namespace {

// Copies a name of the information when it is there and fits.
bool CopyName(const wchar_t* name, tq::Text260& out) {
  return name != nullptr && out.Assign(tq::AsU16View(name));
}

}  // namespace

PrinterInfoStatus ReadPrinterInfo2(std::u16string_view printerName,
                                   std::unique_ptr<std::uint8_t[]>& info) {
  info.reset();
  CPrinterHandle printer;
  if (!printer.Open(printerName)) {
    return PrinterInfoStatus::kNotOpened;
  }
  DWORD needed = 0;
  // This call only asks for the size and is expected to fail, so its result is ignored and
  // `needed` decides.
  GetPrinterW(printer.Get(), 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) {
    return PrinterInfoStatus::kNoInformation;
  }
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[needed]());
  // If the information grew since the size was asked, this call fails; that and a failed
  // allocation both end as kNoInformation, without another try.
  if (!data || !GetPrinterW(printer.Get(), 2, data.get(), needed, &needed)) {
    return PrinterInfoStatus::kNoInformation;
  }
  info = std::move(data);
  return PrinterInfoStatus::kRead;
}

tq::Answer AnswerOfPrinterInfo(PrinterInfoStatus status, std::u16string_view printerName) {
  switch (status) {
    case PrinterInfoStatus::kRead:
      return tq::Answer::kAnswered;
    case PrinterInfoStatus::kNoInformation:
      return tq::Answer::kNoAnswer;
    case PrinterInfoStatus::kNotOpened:
      break;
  }
  if (printerName.empty() || printerName.find(u'\0') != std::u16string_view::npos) {
    return tq::Answer::kAnswered;
  }
  // Only kGone counts as an answer, so a failure to open for some other reason is not taken for a
  // deleted printer.
  return AskPrinterPresence(printerName, u"") == tq::PrinterPresence::kGone ? tq::Answer::kAnswered
                                                                            : tq::Answer::kNoAnswer;
}

int GetPrinterDriverAndPort(std::u16string_view printerName, tq::Text260& driverName,
                            tq::Text260& portName) {
  LogWrite(u"GetPrinterDriverAndPort");
  driverName.Clear();
  portName.Clear();
  std::unique_ptr<std::uint8_t[]> data;
  const PrinterInfoStatus status = ReadPrinterInfo2(printerName, data);
  if (status != PrinterInfoStatus::kRead) {
    return AnswerOfPrinterInfo(status, printerName) == tq::Answer::kAnswered
               ? kDriverAndPortNotRead
               : kDriverAndPortNoAnswer;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(data.get());
  const bool hasDriver = info->pDriverName != nullptr;
  // A pooled field such as "LPT1:,LPT2:" gives "LPT1:" here, so only the first port has to fit,
  // not the whole list.
  const std::vector<std::u16string_view> ports =
      tq::PortsOf(info->pPortName != nullptr ? tq::AsU16View(info->pPortName) : u"");
  const bool hasPort = !ports.empty();
  // A name dropped because it does not fit would be handed on as no name at all.
  if ((hasDriver && !CopyName(info->pDriverName, driverName)) ||
      (hasPort && !portName.Assign(ports.front()))) {
    // Both are emptied, so a driver name that did fit is not handed out beside a port that was
    // dropped.
    driverName.Clear();
    portName.Clear();
    return kDriverOrPortTooLong;
  }
  return hasDriver || hasPort ? kDriverAndPortRead : kDriverAndPortNotRead;
}

bool GetPrinterPorts(std::u16string_view printerName, std::u16string& portField) {
  portField.clear();
  std::unique_ptr<std::uint8_t[]> data;
  if (ReadPrinterInfo2(printerName, data) != PrinterInfoStatus::kRead) {
    return false;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(data.get());
  if (info->pPortName != nullptr) {
    // The string has no 260-character limit, so a long pool list arrives whole. A null port field
    // leaves it empty and still counts as success.
    portField = tq::AsU16View(info->pPortName);
  }
  return true;
}

int GetPrinterDriverName(std::u16string_view printerName, tq::Text260& driverName,
                         tq::Answer* answer) {
  LogWrite(u"GetPrinterDriverName");
  driverName.Clear();
  std::unique_ptr<std::uint8_t[]> data;
  const PrinterInfoStatus status = ReadPrinterInfo2(printerName, data);
  // Set before the early return, so the caller learns the reason for a failure too. A driver name
  // that is missing or too long gives 0 together with kAnswered.
  if (answer != nullptr) {
    *answer = AnswerOfPrinterInfo(status, printerName);
  }
  if (status != PrinterInfoStatus::kRead) {
    return 0;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(data.get());
  return CopyName(info->pDriverName, driverName) ? 1 : 0;
}
