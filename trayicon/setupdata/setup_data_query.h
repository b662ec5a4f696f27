// The setup-data question answered from the driver's files: every question locates, reads and
// parses the driver's file anew; nothing is cached.
//
// Locating: the driver's data file (as the spooler reports it) names the setup-data file, which
// lives in the directory of the driver's files. On NT systems the name is the value "SADatI" of
// section "User Mode Printer Driver Information"; on others the first item of the value "52" in
// the section named after the driver.
//
// Every operation asks the spooler anew, once: all it needs of a printer's driver comes from one
// request (one open of the printer), all it needs of the installed drivers from one list. A menu
// build asks some 240 questions in a row, and under Wine each spooler request costs about a
// millisecond.
#pragma once

#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/system_info.h"
#include "setupdata/driver_info_source.h"
#include "setupdata/setup_data_question.h"

class CSetupData;

class CSetupDataQuery final : public tq::SetupDataQuestion {
 public:
  CSetupDataQuery(const tq::SystemInfo& system, const tq::DriverInfoSource& spooler);

  // Empty text when there is no such string value, or on any failure.
  std::u16string GetValueByPrinter(std::u16string_view printerName, std::u16string_view keyPath,
                                   std::u16string_view valueName) const override;
  std::u16string GetValueByDriver(std::u16string_view driverName, std::u16string_view keyPath,
                                  std::u16string_view valueName) const override;

  // The loads behind the two questions: `data` holds the driver's description afterwards, or
  // nothing (false) when the file was not found or gave no key or no value.
  bool LoadForPrinter(CSetupData& data, std::u16string_view printerName) const;
  bool LoadForDriver(CSetupData& data, std::u16string_view driverName) const;

  // Locating. Each empties its output first and returns whether the output is non-empty; a text
  // that does not fit 260 characters counts as none. Directories have no trailing backslash.
  //
  // The directory of the printer's driver file.
  bool GetDriverDirectory(std::u16string_view printerName, tq::Text260& directory) const;
  // The full path of the printer's driver data file.
  bool GetDriverDataFile(std::u16string_view printerName, tq::Text260& dataFile) const;
  bool GetDriverName(std::u16string_view printerName, tq::Text260& driverName) const;
  // The full path of the printer's setup-data file (not tested for existence).
  bool GetSetupDataFile(std::u16string_view printerName, tq::Text260& setupDataFile) const;
  // The first installed driver named exactly `driverName` (letter case counts): its data file and
  // directory. True when either is non-empty.
  bool FindInstalledDriver(std::u16string_view driverName, tq::Text260& dataFile,
                           tq::Text260& directory) const;
  bool GetSetupDataFileByDriver(std::u16string_view driverName, tq::Text260& setupDataFile) const;

 private:
  // One request to the spooler; an empty name is refused without one.
  bool AskPrinterDriver(std::u16string_view printerName, tq::DriverInfo& info) const;
  // The setup-data file and the driver directory, from one answer of the spooler.
  bool LocateByPrinter(std::u16string_view printerName, tq::Text260& setupDataFile,
                       tq::Text260& directory) const;
  bool LocateByDriver(std::u16string_view driverName, tq::Text260& setupDataFile,
                      tq::Text260& directory) const;
  // The setup-data file's name from the data file by the rules of the system's family;
  // `driverName` names the section on systems other than NT.
  std::u16string ReadSetupDataName(std::u16string_view dataFile,
                                   std::u16string_view driverName) const;
  // A value of the driver's data file, at most 63 characters.
  std::u16string ReadDataFileValue(std::u16string_view dataFile, std::u16string_view section,
                                   std::u16string_view key) const;
  bool IsNt() const;

  const tq::SystemInfo& system_;
  const tq::DriverInfoSource& spooler_;
};
