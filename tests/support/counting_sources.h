// A spooler and a setup-data question that pass every request on to real ones and count them, so
// that a test sees how often the code under test asked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setupdata/driver_info_source.h"
#include "setupdata/setup_data_question.h"

namespace tqtest {

class CountingSpooler final : public tq::DriverInfoSource {
 public:
  explicit CountingSpooler(const tq::DriverInfoSource& spooler) : spooler_(spooler) {}
  bool GetPrinterDriverInfo(std::u16string_view printerName, tq::DriverInfo& info) const override {
    ++requests;
    return spooler_.GetPrinterDriverInfo(printerName, info);
  }
  bool EnumDriverInfo(std::vector<tq::DriverInfo>& drivers) const override {
    ++requests;
    return spooler_.EnumDriverInfo(drivers);
  }
  std::u16string ReadDataFileValue(std::u16string_view file, std::u16string_view section,
                                   std::u16string_view key) const override {
    return spooler_.ReadDataFileValue(file, section, key);
  }
  // Printer and driver requests; the data file's values are read from the file.
  mutable int requests = 0;

 private:
  const tq::DriverInfoSource& spooler_;
};

class CountingQuestion final : public tq::SetupDataQuestion {
 public:
  explicit CountingQuestion(const tq::SetupDataQuestion& question) : question_(question) {}
  std::u16string GetValueByPrinter(std::u16string_view printerName, std::u16string_view keyPath,
                                   std::u16string_view valueName) const override {
    ++questions;
    return question_.GetValueByPrinter(printerName, keyPath, valueName);
  }
  std::u16string GetValueByDriver(std::u16string_view driverName, std::u16string_view keyPath,
                                  std::u16string_view valueName) const override {
    ++questions;
    return question_.GetValueByDriver(driverName, keyPath, valueName);
  }
  mutable int questions = 0;

 private:
  const tq::SetupDataQuestion& question_;
};

}  // namespace tqtest
