#include "e2e_process_win.h"

#include "process_start_win.h"

namespace tqe2e {

Process::~Process() {
  if (Running()) {
    Kill();
  }
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    if (Running()) {
      Kill();
    }
    handle_ = std::move(other.handle_);
    id_ = std::exchange(other.id_, 0);
    startTick_ = other.startTick_;
    startKnown_ = std::exchange(other.startKnown_, false);
  }
  return *this;
}

bool Process::WaitForExit(DWORD timeoutMs, DWORD* exitCode) const {
  if (!handle_ || WaitForSingleObject(handle_.Get(), timeoutMs) != WAIT_OBJECT_0) {
    return false;
  }
  DWORD code = 0;
  GetExitCodeProcess(handle_.Get(), &code);
  if (exitCode != nullptr) {
    *exitCode = code;
  }
  return true;
}

bool Process::Running() const {
  return handle_ && WaitForSingleObject(handle_.Get(), 0) == WAIT_TIMEOUT;
}

// The wait decides the result, not TerminateProcess, so a program that had already ended also
// gives true.
bool Process::Kill() {
  if (!handle_) {
    return false;
  }
  TerminateProcess(handle_.Get(), 1);
  return WaitForExit(10000);
}

void Process::Detach() {
  handle_.Reset();
  id_ = 0;
  startKnown_ = false;
}

Process StartProcess(const std::wstring& commandLine, DWORD* error) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  const DWORD startTick = GetTickCount();
  if (!tqtest::CreateProcessRetried(commandLine, false, 0, startup, info, error)) {
    return {};
  }
  tq::UniqueKernelHandle thread(info.hThread);
  if (error != nullptr) {
    *error = 0;
  }
  return Process(tq::UniqueKernelHandle(info.hProcess), info.dwProcessId, startTick);
}

}  // namespace tqe2e
