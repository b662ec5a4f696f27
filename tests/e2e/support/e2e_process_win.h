// Programs that an end-to-end test starts: an owner of the process that waits for its end with a
// time-out and ends it when the test is done with it.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "base/unique_handle_win.h"

namespace tqe2e {

class Process {
 public:
  Process() = default;
  // A process whose start is not known to the owner: every line its id wrote counts as its own.
  Process(tq::UniqueKernelHandle handle, DWORD id) : handle_(std::move(handle)), id_(id) {}
  // A process created after the tick count START_TICK (GetTickCount): whatever it wrote carries a
  // later tick, and what an earlier process of the same id wrote does not.
  Process(tq::UniqueKernelHandle handle, DWORD id, DWORD startTick)
      : handle_(std::move(handle)), id_(id), startTick_(startTick), startKnown_(true) {}
  Process(Process&&) = default;
  Process& operator=(Process&& other) noexcept;
  // A program that still runs when its owner goes is ended, so that a failed test leaves nothing
  // running in the session; Detach() lets it run on.
  ~Process();

  explicit operator bool() const { return static_cast<bool>(handle_); }
  HANDLE Handle() const { return handle_.Get(); }
  DWORD Id() const { return id_; }
  // The tick count before the process was created; false when it is not known.
  bool StartTick(DWORD& tick) const {
    tick = startTick_;
    return startKnown_;
  }

  // Waits up to TIMEOUT_MS for the end; true when it has ended, with its exit code.
  bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr) const;
  bool Running() const;
  // Ends the program (exit code 1) and waits for its end; true when it has ended.
  bool Kill();
  void Detach();

 private:
  tq::UniqueKernelHandle handle_;
  DWORD id_ = 0;
  DWORD startTick_ = 0;
  bool startKnown_ = false;
};

// Starts COMMAND_LINE (the program's path quoted by the caller when it has blanks). An empty
// Process when it cannot be started, with the system's error code in ERROR.
Process StartProcess(const std::wstring& commandLine, DWORD* error = nullptr);

}  // namespace tqe2e
