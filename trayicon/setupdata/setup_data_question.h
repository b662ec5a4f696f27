// The one question the rest of the program asks of a driver's setup data: the text of a value of a
// key under HKEY_LOCAL_MACHINE, found through the printer or the driver. Callers receive it from
// whoever wired the program together, so that tests and tools can answer from tables.
#pragma once

#include <string>
#include <string_view>

namespace tq {

class SetupDataQuestion {
 public:
  virtual ~SetupDataQuestion() = default;
  // Empty text when there is no such string value, or on any failure.
  virtual std::u16string GetValueByPrinter(std::u16string_view printerName,
                                           std::u16string_view keyPath,
                                           std::u16string_view valueName) const = 0;
  virtual std::u16string GetValueByDriver(std::u16string_view driverName,
                                          std::u16string_view keyPath,
                                          std::u16string_view valueName) const = 0;
};

}  // namespace tq
