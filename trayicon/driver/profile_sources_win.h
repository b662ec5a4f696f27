// The running system's driver files: file-system entries, profile reads and the language choice.
#pragma once

#include "driver/profile_sources.h"

namespace tq {

const DriverFiles& SystemDriverFiles();

}  // namespace tq
