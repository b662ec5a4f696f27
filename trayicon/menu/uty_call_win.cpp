/*
 * Blocks on the semaphore, if there is one, without releasing it.
 */
#include "menu/uty_call_win.h"

#include "base/log.h"

void CUtyCall::CheckUtyCall() {
  LogWrite(u"CUtyCall::CheckUtyCall");
  if (m_hUtySemaphore) {
    WaitForSingleObject(m_hUtySemaphore.Get(), INFINITE);
  }
}
