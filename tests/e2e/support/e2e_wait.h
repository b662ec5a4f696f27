// Waiting in the end-to-end tests: for a condition, with a time-out that leaves a busy machine its
// margin, and for a condition that must not come, as long as it would take to come.
#pragma once

#include <chrono>
#include <cstdio>
#include <thread>

namespace tqe2e {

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

// Watches for WAIT_MS that HAPPENED stays false; true when it never held. WAIT_MS is what the
// event, were it to come, would need; the wait and WHAT are printed, so that a reader of the
// output sees how long the absence was watched for.
template <typename Happened>
bool NeverWithin(unsigned long waitMs, const char* what, Happened happened) {
  const auto start = std::chrono::steady_clock::now();
  const bool came = WaitUntil(waitMs, happened);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  std::printf("[ waited   ] %lld ms for %s: %s\n", static_cast<long long>(waited), what,
              came ? "it came" : "it did not come");
  std::fflush(stdout);
  return !came;
}

}  // namespace tqe2e
