// A notification area that refuses every icon, as one busy at logon does, in front of the real one
// for as long as a test needs it.
#pragma once

#include <windows.h>

#include <thread>

#include "base/unique_handle_win.h"

namespace tqtest {

// While it lives: a window of the shell's tray class in front of the real one, which answers every
// icon a program offers with a refusal, as a notification area busy at logon does. It lives on a
// thread of its own, since the shell's callers send to it and wait for the answer.
class BusyNotificationArea {
 public:
  BusyNotificationArea();
  ~BusyNotificationArea() { Go(); }
  BusyNotificationArea(const BusyNotificationArea&) = delete;
  BusyNotificationArea& operator=(const BusyNotificationArea&) = delete;

  // It is the first window of the class in the order the shell's callers look for one.
  bool InFront() const;
  // The real notification area answers again.
  void Go();

 private:
  tq::UniqueKernelHandle ready_;
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
};

}  // namespace tqtest
