// The Windows build's wiring of the running system, shared by the commands that ask it.
#pragma once

#include <string>

#include "driver/profile_sources.h"
#include "setupdata/setup_data_query.h"

namespace trayinspect {

// The setup-data question through the running system's spooler.
const CSetupDataQuery& PlatformSetupData();
// That question and the running system's driver files.
const tq::ProfileSources& PlatformProfileSources();

// An installed printer as the tray's start-up completes "/P NAME": driver and port from the
// spooler, the model from the setup data; each empty when it is not found.
struct PrinterIdentity {
  std::u16string printer;
  std::u16string driver;
  std::u16string port;
  std::u16string model;
};
PrinterIdentity IdentityOf(const std::u16string& printer);

}  // namespace trayinspect
