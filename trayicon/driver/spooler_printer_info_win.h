// A printer's driver and port names as the print spooler reports them (printer information level
// 2).
#pragma once

#include "base/fixed_text.h"
#include "base/start_retry.h"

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

// Whether what ReadPrinterInfo2 got for PRINTER_NAME is the spooler's answer: the information, or
// the spooler's evidence that there is no such printer (a name that no printer can have counts as
// such). A printer that did not open for another reason, or gave no information, got no answer.
tq::Answer AnswerOfPrinterInfo(PrinterInfoStatus status, std::u16string_view printerName);

// Results of GetPrinterDriverAndPort.
inline constexpr int kDriverAndPortRead = 1;
inline constexpr int kDriverAndPortNotRead = 0;
// The printer has a driver name, or a first port, that does not fit 260 characters: both outputs
// stay empty.
inline constexpr int kDriverOrPortTooLong = -1;
// The spooler did not answer (AnswerOfPrinterInfo): both outputs stay empty.
inline constexpr int kDriverAndPortNoAnswer = 2;

// Both outputs are emptied first. kDriverAndPortRead when at least one of the two names was there
// (a name the printer has none of stays empty; the port is the first of a pooled printer's
// ports), kDriverOrPortTooLong, kDriverAndPortNoAnswer, or kDriverAndPortNotRead when the
// printer is gone on the spooler's evidence or has neither name.
int GetPrinterDriverAndPort(std::u16string_view printerName, tq::Text260& driverName,
                            tq::Text260& portName);

// The printer's whole port field as the spooler reports it (a pooled printer lists several ports,
// separated by commas); false when its information could not be had.
bool GetPrinterPorts(std::u16string_view printerName, std::u16string& portField);

// The driver name alone; 1 when it was copied. ANSWER, when given, says whether the spooler
// answered (AnswerOfPrinterInfo).
int GetPrinterDriverName(std::u16string_view printerName, tq::Text260& driverName,
                         tq::Answer* answer = nullptr);
