// How the two watch timers decide at each tick. Both are one-shot: a tick stops its timer, and the
// decision says whether it is started again or the instance closes.
#pragma once

#include <cstdint>

namespace tq {

// The checks a tick may run, in the order the rule asks for them.
class WatchChecks {
 public:
  virtual ~WatchChecks() = default;
  // True when the printer cannot be opened or its data mark it as masked.
  virtual bool IsMasked() = 0;
  // True when the printer exists; a printer that is gone has had its registrations removed.
  virtual bool CheckPresence() = 0;
};

enum class WatchTimer {
  kMask,     // the mask check
  kPrinter,  // the printer check
  kOther,    // no running watch timer
};

enum class WatchTick {
  kRearm,  // start the same timer again with its interval
  kClose,  // close the instance
};

// The watch timer a WM_TIMER identifier belongs to. The mask timer is examined first; a timer that
// is not running (identifier 0) matches no tick.
WatchTimer ClassifyWatchTimer(std::uintptr_t timerId, std::uintptr_t maskTimer,
                              std::uintptr_t printerTimer);

// Mask tick: a masked printer gets the presence check (whose answer does not matter) and closes;
// otherwise the mask timer runs again. Printer tick: started to install the icon, or with the
// printer still there, the printer timer runs again; otherwise the instance closes. kOther is
// never passed here.
WatchTick DecideWatchTick(WatchTimer timer, bool iconInstall, WatchChecks& checks);

}  // namespace tq
