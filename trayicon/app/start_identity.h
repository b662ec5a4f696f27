// The start-up steps between parsing and creating the frame: complete the identity from the
// spooler, complete the model identifier, log the identity, wait briefly, and check that the
// identity names a printer.
#pragma once

#include <cstdint>

#include "app/cmd_info.h"
#include "app/start_wait.h"
#include "base/start_retry.h"

namespace tq {

// The names the command line lacks, asked of the spooler before anything needs them (the add-on
// step needs the driver), and asked again with the start path's waits while the spooler gives no
// answer. kNoAnswer: the start-up ends quietly.
Answer CompleteStartIdentity(CCmdInfo& info, StartupHost& host);

// The pause before the identity check (app/start_wait.h), by the start's switches: from the
// machine-wide Run key, and remove. The milliseconds slept.
std::uint32_t WaitBeforeStart(const CCmdInfo& info, StartupHost& host);

// 1 when the instance may go on to create its frame: the model identifier is known (completed
// here), and either the printer's driver and port are known (completed through the spooler) or,
// without a printer name, a port name was given. 0 ends the start-up.
int CheckStartIdentity(CCmdInfo& info, StartupHost& host);

}  // namespace tq
