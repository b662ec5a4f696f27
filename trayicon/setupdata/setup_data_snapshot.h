// The setup-data question for one menu build: the first question locates, reads and parses the
// setup data of its printer (or driver) once, and every later question about that same printer
// (or driver, asked the same way) is answered from that copy. Questions about any other name are
// asked afresh. The answers are those that separate questions would give while the driver's files
// do not change; a build asks some 240 questions in a row, each of which would otherwise ask the
// spooler and read and parse the whole file again.
//
// Made for one menu build, or for the measuring and drawing of one open popup, and dropped after
// it: a click asks afresh, so that a changed file counts at once, and the next popup takes a new
// copy.
#pragma once

#include <string>
#include <string_view>

#include "base/system_info.h"
#include "setupdata/driver_info_source.h"
#include "setupdata/setup_data.h"
#include "setupdata/setup_data_query.h"
#include "setupdata/setup_data_question.h"

namespace tq {

class SetupDataSnapshot final : public SetupDataQuestion {
 public:
  SetupDataSnapshot(const SystemInfo& system, const DriverInfoSource& spooler);
  SetupDataSnapshot(const SetupDataSnapshot&) = delete;
  SetupDataSnapshot& operator=(const SetupDataSnapshot&) = delete;

  std::u16string GetValueByPrinter(std::u16string_view printerName, std::u16string_view keyPath,
                                   std::u16string_view valueName) const override;
  // Takes the copy of PRINTER_NAME's setup data now, as the first question about it would (nothing
  // for an empty name, or when a copy is held already).
  void TakeForPrinter(std::u16string_view printerName) const;
  std::u16string GetValueByDriver(std::u16string_view driverName, std::u16string_view keyPath,
                                  std::u16string_view valueName) const override;

 private:
  enum class Way { kNone, kPrinter, kDriver };

  // Whether the copy is of `name` asked `way`; the first question with non-empty inputs makes it.
  bool HoldsOrTakes(Way way, std::u16string_view name) const;

  CSetupDataQuery query_;
  // Filled on the first question; the question interface is const.
  mutable CSetupData data_;
  mutable Way way_ = Way::kNone;
  mutable std::u16string name_;
  mutable bool loaded_ = false;
};

}  // namespace tq
