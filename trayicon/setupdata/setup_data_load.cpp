// The Windows entry points of the setup-data questions: the running system's print spooler.
#include "setupdata/setup_data.h"
#include "setupdata/setup_data_query.h"

CSetupDataQuery::CSetupDataQuery(const tq::SystemInfo& system)
    : CSetupDataQuery(system, tq::SpoolerDriverInfo()) {}

bool CSetupData::LoadForPrinter(std::u16string_view printerName) {
  return CSetupDataQuery(System()).LoadForPrinter(*this, printerName);
}

bool CSetupData::LoadForDriver(std::u16string_view driverName) {
  return CSetupDataQuery(System()).LoadForDriver(*this, driverName);
}
