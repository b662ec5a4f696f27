// How the two watch timers decide at each tick, and how the start-up asks about its printer. Both
// timers are one-shot: a tick stops its timer, and the decision says whether it is started again
// or the instance closes.
#pragma once

#include <cstdint>

namespace tq {

// What the mask check found.
enum class MaskAnswer {
  kNotMasked,
  kMasked,     // its "KVXSetting" reads as 1
  kNotOpened,  // the printer did not open: whether it is gone is the presence check's question
  kNoAnswer,   // the spooler did not answer in time: nothing can be concluded
};

// The checks a tick may run, in the order the rule asks for them.
class WatchChecks {
 public:
  virtual ~WatchChecks() = default;
  virtual MaskAnswer CheckMask() = 0;
  // False only when the printer is gone, and then its registrations have been removed.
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

// Mask tick: a masked printer gets the presence check (whose answer does not matter) and closes; a
// printer that did not open gets the presence check and closes only when it is gone (so that,
// without a printer check, a deleted printer is still cleaned up); otherwise the mask timer runs
// again; a spooler that did not answer in time changes nothing either. Printer tick: started to
// install the icon, or with the printer not gone, the printer
// timer runs again; otherwise the instance closes. kOther is never passed here.
WatchTick DecideWatchTick(WatchTimer timer, bool iconInstall, WatchChecks& checks);

// What the start-up learns of its printer.
enum class PrinterStanding {
  kWatched,  // there and not masked: the instance runs
  kMasked,
  kGone,
  kUnknown,  // the spooler gave no answer
};

}  // namespace tq
