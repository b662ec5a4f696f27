// Utility calls: runs a maintenance function of the driver's utility module (nozzle check, head
// cleaning, ...) on a worker thread of its own, one call at a time per printer. A named semaphore
// per printer admits the call; being named, it also keeps other processes of the same logon from
// running a second call for that printer. The name is shared with whoever opens it, so within the
// instance its own running worker is what refuses a second call. The frame owns one CUtyCall and
// waits through it at WM_DESTROY until its own running call has ended, answering the messages sent
// to its windows meanwhile (a utility function may send one to every window) and for a bounded
// time. Another process's hold of the name is never waited for, and the count is never kept: a
// process that holds the name open must find it free again once this instance's call is over.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string_view>

#include "base/fixed_text.h"
#include "base/unique_handle_win.h"
#include "driver/profile_sources.h"

// How long the instance's end waits for its own running call: a maintenance function that has not
// returned by then ends with the process.
inline constexpr DWORD kUtyCallEndWaitMs = 30000;

class CUtyCall {
 public:
  CUtyCall() = default;
  CUtyCall(const CUtyCall&) = delete;
  CUtyCall& operator=(const CUtyCall&) = delete;
  // Waits for this object's running call, then closes the semaphore. The frame never lets a
  // CUtyCall go while its call runs (see Running).
  ~CUtyCall() { WaitForOwnCall(INFINITE); }

  // 1 when PARAM is a utility entry of the printer's driver (see IsUtyCallEntry), else 0.
  int IsUtyCallMenu(const tq::ProfileSources& sources, std::u16string_view driverName,
                    std::u16string_view printerName, std::u16string_view modelId,
                    std::u16string_view param) const;

  // Starts the function that PARAM names ("MODULE /U<number>") for PRINTER_NAME on a worker
  // thread, or does nothing: while this object's call runs (whatever the semaphore's count says) or
  // another holds the semaphore, when PARAM names no function, or when the semaphore or the thread
  // cannot be had.
  void StartUtyCall(std::u16string_view printerName, std::u16string_view param);

  // The worker: loads the module, calls the function when its number is one that is called,
  // releases the module and gives the semaphore back. PARAM is the CUtyCall.
  static DWORD WINAPI UtyCallMain(LPVOID param);

  // Waits until the call this object started has ended (its worker gives the semaphore back), at
  // most TIMEOUT_MS, answering the messages sent to this thread's windows meanwhile; starts none
  // from then on, as the instance is ending. Returns at once when no call of its own runs, whoever
  // else holds the semaphore. True when no call of its own runs any more.
  bool CheckUtyCall(DWORD timeoutMs = kUtyCallEndWaitMs);

  // True while the worker of this object's last call runs.
  bool Running() const;

 private:
  void GiveBackSemaphore() const;
  // Waits for the worker thread this object started, if any, to end: true when none runs.
  bool WaitForOwnCall(DWORD timeoutMs);

  // The four texts handed to the function, in the order it takes them: printer name, then the
  // three spare texts that nothing here writes; whatever the function leaves in them goes to the
  // next call.
  tq::Text260 m_szUtyText3;
  tq::Text260 m_szUtyText4;
  tq::Text260 m_szUtyPrinterName;
  tq::Text260 m_szUtyText2;
  tq::Text260 m_szUtyDllPath;
  std::int32_t m_nUtyNo = 0;
  tq::UniqueKernelHandle m_hUtySemaphore;
  // The worker of the last call this object started, until it has been waited for.
  tq::UniqueKernelHandle m_hUtyThread;
  // Set from the start of a call until its worker is done with the texts.
  std::atomic<bool> m_fCallRunning{false};
  bool m_fEnding = false;
};
