// The pause a start-up takes before it checks its printer, so that the instances a logon starts
// together do not all reach the spooler and the shared table in the same moment.
#pragma once

#include <cstdint>

#include "base/start_retry.h"

namespace tq {

// After a start from the machine-wide Run key.
inline constexpr std::uint32_t kMachineStartWaitMs = 2000;
// After any other start.
inline constexpr std::uint32_t kStartWaitMs = 100;
// On top of kStartWaitMs while another instance's frame exists.
inline constexpr std::uint32_t kOtherInstanceWaitMs = 1500;

// What the pause needs of the system; its sleep is also the pause between two questions to a
// spooler that gave no answer.
class StartupHost : public RetryPause {
 public:
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  void Wait(std::uint32_t milliseconds) override { Sleep(milliseconds); }
  // True when a top-level window "KVX3 TrayIcon" of class "TrayIconWClass" exists (the frame of any
  // running instance).
  virtual bool FrameWindowExists() = 0;
};

// kMachineStartWaitMs after a start from the machine-wide Run key; else kStartWaitMs, and
// kOtherInstanceWaitMs more while another instance's frame exists, unless the start only removes a
// running instance. The milliseconds slept.
std::uint32_t WaitBeforeStart(bool fromMachineRunKey, bool remove, StartupHost& host);

}  // namespace tq
