// The Windows build's wiring of the running system, shared by the commands that ask it.
#pragma once

#include "driver/profile_sources.h"
#include "setupdata/setup_data_query.h"

namespace trayinspect {

// The setup-data question through the running system's spooler.
const CSetupDataQuery& PlatformSetupData();
// That question and the running system's driver files.
const tq::ProfileSources& PlatformProfileSources();

}  // namespace trayinspect
