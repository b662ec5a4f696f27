// Waiting on the window's thread without stopping its windows: while it waits, the thread answers
// the messages that other threads and processes send to its windows, so that no sender is held by
// the wait (a program that sends a message to every top-level window waits for each of them, and a
// worker of this process may be such a sender). Posted messages stay in the queue for the loop.
#pragma once

#include <windows.h>

namespace tq {

// Waits until HANDLE is signalled or TIMEOUT_MS have passed, answering sent messages meanwhile.
// True when HANDLE was signalled. INFINITE waits without a time limit.
bool WaitAnsweringSentMessages(HANDLE handle, DWORD timeoutMs);

}  // namespace tq
