// A question that may not come back in time (a print server that does not answer holds its caller
// for the whole RPC time-out): asked on a thread of its own, and waited for at most a given time
// while the waiting thread answers sent messages. An answer that does not come in time is no
// answer; the question goes on alone and whatever it finds is dropped. While such a question still
// runs, no second one is started: the next asks get no answer at once, so that a server that hangs
// never gathers threads.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "base/unique_handle_win.h"

namespace tq {

class BoundedCall {
 public:
  BoundedCall() = default;
  BoundedCall(const BoundedCall&) = delete;
  BoundedCall& operator=(const BoundedCall&) = delete;
  // Does not wait: a job that still runs owns everything it uses.
  ~BoundedCall() = default;

  // Runs JOB on a thread of its own; true when it ended within TIMEOUT_MS. False when it did not
  // (it runs on), when an earlier job still runs, or when no thread could be started. JOB must own
  // what it uses: it may outlive the caller and this object.
  bool Run(std::function<void()> job, DWORD timeoutMs);

  // True while a job that was given up on still runs.
  bool Busy() const;

 private:
  UniqueKernelHandle running_;
};

// ASK's answer when it comes within TIMEOUT_MS, else nothing. ASK is copied to the job's thread
// with what it holds.
template <typename Answer, typename Ask>
std::optional<Answer> AskWithin(BoundedCall& call, DWORD timeoutMs, Ask ask) {
  auto answer = std::make_shared<std::optional<Answer>>();
  if (!call.Run([answer, ask = std::move(ask)] { *answer = ask(); }, timeoutMs)) {
    return std::nullopt;
  }
  return *answer;
}

}  // namespace tq
