#include <windows.h>
#include <winspool.h>

#include "driver/spooler_printer_info.h"

#include <memory>
#include <new>
#include <string>

#include "app/log.h"
#include "base/unique_handle.h"
#include "base/win_text.h"

namespace {

// The printer's level-2 information, or none when the printer cannot be opened or read. A name
// with a NUL in it is refused: the spooler would stop there and open another printer.
std::unique_ptr<std::uint8_t[]> ReadPrinterInfo2(std::u16string_view printerName) {
  if (printerName.empty() || printerName.find(u'\0') != std::u16string_view::npos) {
    return nullptr;
  }
  std::u16string name(printerName);
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
  tq::UniquePrinter printer;
  if (!OpenPrinterW(const_cast<wchar_t*>(tq::AsWide(name)), printer.Put(), &defaults)) {
    return nullptr;
  }
  DWORD needed = 0;
  GetPrinterW(printer.Get(), 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) {
    return nullptr;
  }
  std::unique_ptr<std::uint8_t[]> info(new (std::nothrow) std::uint8_t[needed]());
  if (!info || !GetPrinterW(printer.Get(), 2, info.get(), needed, &needed)) {
    return nullptr;
  }
  return info;
}

// Copies a name of the information when it is there and fits.
bool CopyName(const wchar_t* name, tq::Text260& out) {
  return name != nullptr && out.Assign(tq::AsU16View(name));
}

}  // namespace

int GetPrinterDriverAndPort(std::u16string_view printerName, tq::Text260& driverName,
                            tq::Text260& portName) {
  LogWrite(u"GetPrinterDriverAndPort");
  driverName.Clear();
  portName.Clear();
  const std::unique_ptr<std::uint8_t[]> data = ReadPrinterInfo2(printerName);
  if (!data) {
    return 0;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(data.get());
  const bool driverCopied = CopyName(info->pDriverName, driverName);
  const bool portCopied = CopyName(info->pPortName, portName);
  return driverCopied || portCopied ? 1 : 0;
}

int GetPrinterDriverName(std::u16string_view printerName, tq::Text260& driverName) {
  LogWrite(u"GetPrinterDriverName");
  driverName.Clear();
  const std::unique_ptr<std::uint8_t[]> data = ReadPrinterInfo2(printerName);
  if (!data) {
    return 0;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(data.get());
  return CopyName(info->pDriverName, driverName) ? 1 : 0;
}
