// The application object: turns the command line into a printer identity and starts the instance.
#pragma once

#include <windows.h>

class CTrayIconApp {
 public:
  // 1 when the instance runs (the entry point then runs the message loop), 0 when it ends at once.
  int InitInstance(const char16_t* cmdLine, HINSTANCE instance);
};
