// The start-up's pause between two questions to the spooler: the thread sleeps.
#pragma once

#include <windows.h>

#include "base/start_retry.h"

namespace tq {

class SleepingPause final : public RetryPause {
 public:
  void Wait(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
};

}  // namespace tq
