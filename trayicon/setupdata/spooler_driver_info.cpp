// The print spooler's answers for locating a setup-data file: driver information level 3 of a
// printer's driver and of every installed driver, and INI reads of the driver's data file.
#include <windows.h>
#include <winspool.h>

#include <iterator>
#include <string>
#include <vector>

#include "base/win_text.h"
#include "setupdata/driver_info_source.h"
#include "setupdata/printer_handle.h"

namespace tq {
namespace {

std::u16string TextOf(const wchar_t* text) {
  return std::u16string(AsU16View(text));
}

// The buffer of a size request that announces one byte. Wine's spooler writes a whole record into
// it although told that it holds one byte, so it has room for one.
struct SizeProbe {
  alignas(DRIVER_INFO_3W) BYTE bytes[sizeof(DRIVER_INFO_3W)] = {};
};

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
    // A one-byte buffer first, to learn the size the information needs.
    SizeProbe probe;
    DWORD needed = 0;
    GetPrinterDriverW(printer.Get(), nullptr, 3, probe.bytes, 1, &needed);
    bool found = false;
    if (needed > 0) {
      std::vector<BYTE> buffer(needed, 0);
      if (GetPrinterDriverW(printer.Get(), nullptr, 3, buffer.data(), needed, &needed) == TRUE) {
        CopyRecord(*reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data()), info);
        found = true;
      }
    }
    printer.Close();
    return found;
  }

  bool EnumDriverInfo(std::vector<DriverInfo>& drivers) const override {
    drivers.clear();
    SizeProbe probe;
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrinterDriversW(nullptr, nullptr, 3, probe.bytes, 1, &needed, &count);
    if (needed == 0) {
      return false;
    }
    std::vector<BYTE> buffer(needed, 0);
    if (!EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) {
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
