// What locating a driver's setup-data file needs of the system: the print spooler's information
// about a printer's driver and about the installed drivers (name, driver file, data file), and
// reading one value of the driver's INI-style data file. The Windows layer asks the spooler; tests
// answer from tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// One record of the spooler's driver information (level 3); absent texts are empty.
struct DriverInfo {
  std::u16string name;        // the driver's name
  std::u16string driverPath;  // full path of the driver file
  std::u16string dataFile;    // the driver's data file, with or without a directory
};

// The data file's section that names the driver's further files on Windows NT.
inline constexpr char16_t kDataFileSection[] = u"User Mode Printer Driver Information";

// Values of the data file are read into 64 characters: at most 63 are used.
inline constexpr std::size_t kDataFileValueMaxLength = 63;

class DriverInfoSource {
 public:
  virtual ~DriverInfoSource() = default;
  // The information of the driver of a printer: the printer is opened for this one request and
  // closed again. False when it cannot be opened or gives no information.
  virtual bool GetPrinterDriverInfo(std::u16string_view printerName, DriverInfo& info) const = 0;
  // Every installed driver of the local machine and the current environment, in the spooler's
  // order; false when the list cannot be had.
  virtual bool EnumDriverInfo(std::vector<DriverInfo>& drivers) const = 0;
  // The value of `key` in `section` of the INI file `file`; empty when there is none.
  virtual std::u16string ReadDataFileValue(std::u16string_view file, std::u16string_view section,
                                           std::u16string_view key) const = 0;
};

}  // namespace tq
