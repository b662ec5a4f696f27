// The print spooler's answers for locating a setup-data file: driver information level 3 of a
// printer's driver and of every installed driver, and INI reads of the driver's data file.
#include "setupdata/spooler_driver_info_win.h"

#include <windows.h>
#include <winspool.h>

#include <iterator>
#include <string>
#include <vector>

#include "base/wide_text_win.h"
#include "setupdata/printer_handle_win.h"

namespace tq {
namespace {

std::u16string TextOf(const wchar_t* text) {
  return std::u16string(AsU16View(text));
}

// The first request offers this much room, which holds the answer for common drivers (the sample
// driver's information takes about 1.1 KB); only a larger answer costs a second request.
constexpr DWORD kPrinterDriverRoom = 4096;
constexpr DWORD kDriverListRoom = 16384;

void CopyRecord(const DRIVER_INFO_3W& record, DriverInfo& info) {
  info.name = TextOf(record.pName);
  info.driverPath = TextOf(record.pDriverPath);
  info.dataFile = TextOf(record.pDataFile);
}

class SpoolerDriverInfoSource final : public DriverInfoSource {
 public:
  bool GetPrinterDriverInfo(std::u16string_view printerName, DriverInfo& info) const override {
    CPrinterHandle printer;
    if (!printer.Open(printerName)) {
      return false;
    }
    std::vector<BYTE> buffer(kPrinterDriverRoom, 0);
    DWORD needed = 0;
    BOOL result =
        GetPrinterDriverW(printer.Get(), nullptr, 3, buffer.data(), kPrinterDriverRoom, &needed);
    if (!result && needed > buffer.size()) {
      buffer.assign(needed, 0);
      result = GetPrinterDriverW(printer.Get(), nullptr, 3, buffer.data(), needed, &needed);
    }
    // The information counts only when the spooler answers exactly TRUE.
    const bool found = result == TRUE;
    if (found) {
      CopyRecord(*reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data()), info);
    }
    printer.Close();
    return found;
  }

  bool EnumDriverInfo(std::vector<DriverInfo>& drivers) const override {
    drivers.clear();
    std::vector<BYTE> buffer(kDriverListRoom, 0);
    DWORD needed = 0;
    DWORD count = 0;
    BOOL result =
        EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), kDriverListRoom, &needed, &count);
    if (!result && needed > buffer.size()) {
      buffer.assign(needed, 0);
      result = EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count);
    }
    if (!result) {
      return false;
    }
    const auto* records = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    drivers.resize(count);
    for (DWORD i = 0; i < count; ++i) {
      CopyRecord(records[i], drivers[i]);
    }
    return true;
  }

  std::u16string ReadDataFileValue(std::u16string_view file, std::u16string_view section,
                                   std::u16string_view key) const override {
    const std::u16string fileText(file);
    const std::u16string sectionText(section);
    const std::u16string keyText(key);
    wchar_t value[kDataFileValueMaxLength + 1] = {};
    const DWORD length =
        GetPrivateProfileStringW(AsWide(sectionText), AsWide(keyText), L"", value,
                                 static_cast<DWORD>(std::size(value)), AsWide(fileText));
    return std::u16string(AsU16(value), length);
  }
};

}  // namespace

const DriverInfoSource& SpoolerDriverInfo() {
  static const SpoolerDriverInfoSource spooler;
  return spooler;
}

}  // namespace tq
