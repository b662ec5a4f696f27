// Waiting in the end-to-end tests for a condition that must not come, as long as it would take to
// come (the wait for one that must come is the tests' support, wait_until.h).
#pragma once

#include <chrono>
#include <cstdio>
#include <thread>

#include "wait_until.h"

namespace tqe2e {

// Watches for WAIT_MS that HAPPENED stays false; true when it never held. WAIT_MS is what the
// event, were it to come, would need; the wait and WHAT are printed, so that a reader of the
// output sees how long the absence was watched for.
template <typename Happened>
bool NeverWithin(unsigned long waitMs, const char* what, Happened happened) {
  const auto start = std::chrono::steady_clock::now();
  const bool came = tqtest::WaitUntil(waitMs, happened);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  std::printf("[ waited   ] %lld ms for %s: %s\n", static_cast<long long>(waited), what,
              came ? "it came" : "it did not come");
  std::fflush(stdout);
  return !came;
}

}  // namespace tqe2e
