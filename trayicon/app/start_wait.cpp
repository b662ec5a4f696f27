#include "app/start_wait.h"

namespace tq {

std::uint32_t WaitBeforeStart(bool fromMachineRunKey, bool remove, StartupHost& host) {
  if (fromMachineRunKey) {
    host.Sleep(kMachineStartWaitMs);
    return kMachineStartWaitMs;
  }
  host.Sleep(kStartWaitMs);
  if (remove || !host.FrameWindowExists()) {
    return kStartWaitMs;
  }
  host.Sleep(kOtherInstanceWaitMs);
  return kStartWaitMs + kOtherInstanceWaitMs;
}

}  // namespace tq
