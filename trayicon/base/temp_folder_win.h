// The system's folder for temporary files.
#pragma once

#include <string>

namespace tq {

// GetTempPathW at whatever length the system gives, with its trailing backslash; empty when the
// system gives none. Callers that store it in 260 characters test that it fits.
std::u16string TempFolder();

}  // namespace tq
