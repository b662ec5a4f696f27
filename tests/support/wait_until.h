// Waiting in the tests for a condition, with a time-out that leaves a busy machine its margin.
#pragma once

#include <chrono>
#include <thread>

namespace tqtest {

inline constexpr unsigned kPollMs = 50;

// Asks READY every kPollMs until it answers true or TIMEOUT_MS have passed; READY is asked once
// more at the end, so that a time-out of 0 asks once.
template <typename Ready>
bool WaitUntil(unsigned long timeoutMs, Ready ready) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (ready()) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
}

}  // namespace tqtest
