#include "base/answering_wait_win.h"

namespace tq {

bool WaitAnsweringSentMessages(HANDLE handle, DWORD timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    const ULONGLONG waited = GetTickCount64() - start;
    const DWORD left = timeoutMs == INFINITE ? INFINITE
                       : waited >= timeoutMs ? 0
                                             : static_cast<DWORD>(timeoutMs - waited);
    // MWMO_INPUTAVAILABLE: a message that arrived before this call also ends the wait.
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(1, &handle, left, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) {
      return true;
    }
    if (woken != WAIT_OBJECT_0 + 1) {
      // The time is up, or the handle cannot be waited on.
      return false;
    }
    // Answers every message sent meanwhile; posted ones are not looked at.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace tq
