// The one question the rest of the program asks of a driver's setup data: the text of a value of a
// key under HKEY_LOCAL_MACHINE, found through the printer or the driver. Every question locates,
// reads and parses the driver's file anew; nothing is cached.
#pragma once

#include <string>
#include <string_view>

#include "base/system_info.h"

class CSetupDataQuery {
 public:
  explicit CSetupDataQuery(const tq::SystemInfo& system = tq::CurrentSystemInfo());

  // Empty text when there is no such string value, or on any failure.
  std::u16string GetValueByPrinter(std::u16string_view printerName, std::u16string_view keyPath,
                                   std::u16string_view valueName) const;
  std::u16string GetValueByDriver(std::u16string_view driverName, std::u16string_view keyPath,
                                  std::u16string_view valueName) const;

 private:
  const tq::SystemInfo& system_;
};
