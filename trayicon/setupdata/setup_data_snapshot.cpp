/*
 * Answers setup-data questions either from one held copy or through a separate query. HoldsOrTakes
 * decides: the first question with non-empty inputs fixes way_ and name_ and fills data_, and
 * later calls only compare against them. A mismatch goes to query_ and leaves the copy as it is.
 */
#include "setupdata/setup_data_snapshot.h"

#include "base/log.h"

namespace tq {

SetupDataSnapshot::SetupDataSnapshot(const SystemInfo& system, const DriverInfoSource& spooler)
    : query_(system, spooler), data_(system) {}

std::u16string SetupDataSnapshot::GetValueByPrinter(std::u16string_view printerName,
                                                    std::u16string_view keyPath,
                                                    std::u16string_view valueName) const {
  // Checked before HoldsOrTakes, so that a question with an empty part cannot fix the name the
  // copy belongs to.
  if (printerName.empty() || keyPath.empty() || valueName.empty()) {
    return {};
  }
  if (!HoldsOrTakes(Way::kPrinter, printerName)) {
    return query_.GetValueByPrinter(printerName, keyPath, valueName);
  }
  LogWrite(u"SetupDataSnapshot::GetValueByPrinter");
  return loaded_ ? data_.FindValue(keyPath, valueName) : std::u16string();
}

void SetupDataSnapshot::TakeForPrinter(std::u16string_view printerName) const {
  if (!printerName.empty()) {
    HoldsOrTakes(Way::kPrinter, printerName);
  }
}

std::u16string SetupDataSnapshot::GetValueByDriver(std::u16string_view driverName,
                                                   std::u16string_view keyPath,
                                                   std::u16string_view valueName) const {
  if (driverName.empty() || keyPath.empty() || valueName.empty()) {
    return {};
  }
  if (!HoldsOrTakes(Way::kDriver, driverName)) {
    return query_.GetValueByDriver(driverName, keyPath, valueName);
  }
  LogWrite(u"SetupDataSnapshot::GetValueByDriver");
  return loaded_ ? data_.FindValue(keyPath, valueName) : std::u16string();
}

bool SetupDataSnapshot::HoldsOrTakes(Way way, std::u16string_view name) const {
  if (way_ != Way::kNone) {
    // Exact names only: whether another spelling finds the same driver is the spooler's to say.
    return way_ == way && name_ == name;
  }
  LogWrite(u"SetupDataSnapshot::Load");
  // Set whatever the load returns: a failed load still counts as the copy, so later questions get
  // an empty answer from loaded_ instead of a new attempt.
  way_ = way;
  name_ = name;
  loaded_ =
      way == Way::kPrinter ? query_.LoadForPrinter(data_, name) : query_.LoadForDriver(data_, name);
  return true;
}

}  // namespace tq
