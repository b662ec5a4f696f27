// Utility calls: runs a maintenance function of the driver's utility module (nozzle check, head
// cleaning, ...) on a worker thread of its own, one call at a time per printer. A named semaphore
// per printer admits the call; being named, it also keeps other processes of the same logon from
// running a second call for that printer. The frame owns one CUtyCall and waits through it at
// WM_DESTROY until a running call has ended.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "base/fixed_text.h"
#include "base/unique_handle_win.h"
#include "driver/profile_sources.h"

class CUtyCall {
 public:
  CUtyCall() = default;
  CUtyCall(const CUtyCall&) = delete;
  CUtyCall& operator=(const CUtyCall&) = delete;
  // Closes the semaphore. A running call must have been waited for (CheckUtyCall) first.
  ~CUtyCall() = default;

  // 1 when PARAM is a utility entry of the printer's driver (see IsUtyCallEntry), else 0.
  int IsUtyCallMenu(const tq::ProfileSources& sources, std::u16string_view driverName,
                    std::u16string_view printerName, std::u16string_view modelId,
                    std::u16string_view param) const;

  // Starts the function that PARAM names ("MODULE /U<number>") for PRINTER_NAME on a worker
  // thread, or does nothing: while a call for the printer runs, when PARAM names no function, or
  // when the semaphore or the thread cannot be had.
  void StartUtyCall(std::u16string_view printerName, std::u16string_view param);

  // The worker: loads the module, calls the function when its number is one that is called,
  // releases the module and gives the semaphore back. PARAM is the CUtyCall.
  static DWORD WINAPI UtyCallMain(LPVOID param);

  // Waits without a time limit until no call runs and keeps the semaphore from then on, so that no
  // new call starts while the instance ends. Returns at once before the first call.
  void CheckUtyCall();

 private:
  void GiveBackSemaphore() const;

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
};
