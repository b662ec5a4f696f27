// The utility-call component that the frame owns: a driver's maintenance function runs on a
// worker thread, one call per printer at a time, admitted by a named semaphore of the printer.
// Here: its state and the wait that the frame's end needs.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/fixed_text.h"
#include "base/unique_handle_win.h"

class CUtyCall {
 public:
  CUtyCall() = default;
  CUtyCall(const CUtyCall&) = delete;
  CUtyCall& operator=(const CUtyCall&) = delete;

  // Waits without a time limit until no utility call of the printer runs, then keeps the semaphore
  // so that none starts while the frame ends. Returns at once when no call created the semaphore.
  void CheckUtyCall();

  // The utility function's four text arguments and the call's module and number.
  tq::Text260 m_szUtyText3;
  tq::Text260 m_szUtyText4;
  tq::Text260 m_szUtyPrinterName;
  tq::Text260 m_szUtyText2;
  tq::Text260 m_szUtyDllPath;
  std::int32_t m_nUtyNo = 0;
  // Created by the first call; count 0 while a call runs.
  tq::UniqueKernelHandle m_hUtySemaphore;
};
