// The add-on step of the application start-up, over the process-wide add-on of the state.
#pragma once

#include <string_view>

#include "app/app_state.h"
#include "base/start_retry.h"
#include "base/system_info.h"

// When the running system (wide version query) answers NT 5 or later and the add-on is not active
// yet: create the object when there is none, require its OS test, LoadAddOn(DRIVER_NAME) and table
// B, then mark the add-on active. A module not found while the spooler gives no list of drivers is
// looked for again after each of the start path's waits (PAUSE). 0 when the start-up must end (the
// object stays); 1 when the add-on is active or the step does not apply to this system. The entry
// point releases the object (tq::ReleaseAppState).
int StartAddOn(std::u16string_view driverName, const tq::SystemInfo& system, tq::AppState& state,
               tq::RetryPause& pause);
