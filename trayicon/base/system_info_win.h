// The running system's answers to what the portable core asks of it.
#pragma once

#include "base/system_info.h"

namespace tq {

// GetVersionExW and GetSystemDirectoryW, asked anew on every call.
const SystemInfo& CurrentSystemInfo();

}  // namespace tq
