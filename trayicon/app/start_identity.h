// The start-up steps between parsing and creating the frame: complete the identity from the
// spooler, complete the model identifier, log the identity, wait briefly, and check that the
// identity names a printer.
#pragma once

#include <cstdint>

#include "app/cmd_info.h"
#include "base/start_retry.h"

namespace tq {

// What those steps need of the system; its sleep is also the pause between two questions to a
// spooler that gave no answer.
class StartupHost : public RetryPause {
 public:
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  void Wait(std::uint32_t milliseconds) override { Sleep(milliseconds); }
  // True when a top-level window "KVX3 TrayIcon" of class "TrayIconWClass" exists (the frame of any
  // running instance).
  virtual bool FrameWindowExists() = 0;
};

// The names the command line lacks, asked of the spooler before anything needs them (the add-on
// step needs the driver), and asked again with the start path's waits while the spooler gives no
// answer. kNoAnswer: the start-up ends quietly.
Answer CompleteStartIdentity(CCmdInfo& info, StartupHost& host);

// The pause before the identity check: 2000 ms after a start from the machine-wide Run key; else
// 100 ms, and 1500 ms more while another instance's frame exists, unless the remove switch is set.
void WaitBeforeStart(const CCmdInfo& info, StartupHost& host);

// 1 when the instance may go on to create its frame: the model identifier is known (completed
// here), and either the printer's driver and port are known (completed through the spooler) or,
// without a printer name, a port name was given. 0 ends the start-up.
int CheckStartIdentity(CCmdInfo& info, StartupHost& host);

}  // namespace tq
