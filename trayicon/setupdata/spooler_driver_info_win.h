// The print spooler of the running system as the source of driver information.
#pragma once

#include "setupdata/driver_info_source.h"

namespace tq {

// The spooler's driver information, and GetPrivateProfileStringW for the data file.
const DriverInfoSource& SpoolerDriverInfo();

}  // namespace tq
