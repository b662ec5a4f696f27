#include "base/bounded_call_win.h"

#include <new>

#include "base/answering_wait_win.h"

namespace tq {
namespace {

DWORD WINAPI RunJob(LPVOID parameter) {
  const std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(parameter));
  (*job)();
  return 0;
}

}  // namespace

bool BoundedCall::Busy() const {
  return running_ && WaitForSingleObject(running_.Get(), 0) == WAIT_TIMEOUT;
}

bool BoundedCall::Run(std::function<void()> job, DWORD timeoutMs) {
  if (Busy()) {
    return false;
  }
  running_.Reset();
  auto* owned = new (std::nothrow) std::function<void()>(std::move(job));
  if (owned == nullptr) {
    return false;
  }
  running_.Reset(CreateThread(nullptr, 0, &RunJob, owned, 0, nullptr));
  if (!running_) {
    delete owned;
    return false;
  }
  if (!WaitAnsweringSentMessages(running_.Get(), timeoutMs)) {
    return false;
  }
  running_.Reset();
  return true;
}

}  // namespace tq
