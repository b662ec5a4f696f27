// The application object: turns the command line into a printer identity and starts the instance.
#pragma once

#include <windows.h>

#include "app/app_state.h"
#include "app/cmd_environment.h"
#include "base/system_info.h"
#include "driver/profile_sources.h"

// What the start-up needs of the system and the process; the process entry wires the real ones.
struct StartupServices {
  const tq::SystemInfo& system;
  tq::CmdEnvironment& commandLine;
  const tq::ProfileSources& profile;
  tq::AppState& state;
};

class CTrayIconApp {
 public:
  explicit CTrayIconApp(const StartupServices& services) : services_(services) {}

  // 1 when the instance runs (the entry point then runs the message loop), 0 when it ends at once.
  int InitInstance(const char16_t* cmdLine, HINSTANCE instance);

 private:
  const StartupServices& services_;
};
