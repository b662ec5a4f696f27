// A spooler for native tests: printers, installed drivers and the data files' values answered from
// tables, with the requests counted.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "setupdata/driver_info_source.h"

namespace tqtest {

class FakeSpooler : public tq::DriverInfoSource {
 public:
  bool GetPrinterDriverInfo(std::u16string_view printerName, tq::DriverInfo& info) const override {
    ++printerRequests;
    const auto found = printers.find(std::u16string(printerName));
    if (found == printers.end()) {
      return false;
    }
    info = found->second;
    return true;
  }
  // A list that cannot be had still leaves the drivers in LIST, as a failed call may leave what it
  // had written.
  bool EnumDriverInfo(std::vector<tq::DriverInfo>& list) const override {
    ++enumRequests;
    list = drivers;
    return !enumFails;
  }
  std::u16string ReadDataFileValue(std::u16string_view file, std::u16string_view section,
                                   std::u16string_view key) const override {
    keysRead.emplace_back(key);
    const auto found =
        values.find({std::u16string(file), std::u16string(section), std::u16string(key)});
    return found == values.end() ? std::u16string() : found->second;
  }

  void SetValue(std::u16string file, std::u16string section, std::u16string key,
                std::u16string value) {
    values[{std::move(file), std::move(section), std::move(key)}] = std::move(value);
  }

  std::map<std::u16string, tq::DriverInfo> printers;
  std::vector<tq::DriverInfo> drivers;
  bool enumFails = false;
  std::map<std::tuple<std::u16string, std::u16string, std::u16string>, std::u16string> values;
  mutable int printerRequests = 0;
  mutable int enumRequests = 0;
  mutable std::vector<std::u16string> keysRead;
};

}  // namespace tqtest
