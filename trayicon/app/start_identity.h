// The start-up steps between parsing and creating the frame: complete the model identifier, log the
// identity, wait briefly, and check that the identity names a printer.
#pragma once

#include <cstdint>

#include "app/cmd_info.h"

namespace tq {

// What those steps need of the system.
class StartupHost {
 public:
  virtual ~StartupHost() = default;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // True when a top-level window "KVX3 TrayIcon" of class "TrayIconWClass" exists (the frame of any
  // running instance).
  virtual bool FrameWindowExists() = 0;
};

// The pause before the identity check: 2000 ms after a start from the machine-wide Run key; else
// 100 ms, and 1500 ms more while another instance's frame exists, unless the remove switch is set.
void WaitBeforeStart(const CCmdInfo& info, StartupHost& host);

// 1 when the instance may go on to create its frame: the model identifier is known (completed
// here), and either the printer's driver and port are known (completed through the spooler) or,
// without a printer name, a port name was given. 0 ends the start-up.
int CheckStartIdentity(CCmdInfo& info, StartupHost& host);

}  // namespace tq
