/*
 * Tells which watch timer a tick belongs to and whether that timer starts again or the instance
 * closes, asking the caller's WatchChecks about the printer and touching no timer itself.
 */
#include "menu/presence_rules.h"

namespace tq {

WatchTimer ClassifyWatchTimer(std::uintptr_t timerId, std::uintptr_t maskTimer,
                              std::uintptr_t printerTimer) {
  if (timerId == 0) {
    return WatchTimer::kOther;
  }
  if (timerId == maskTimer) {
    return WatchTimer::kMask;
  }
  if (timerId == printerTimer) {
    return WatchTimer::kPrinter;
  }
  return WatchTimer::kOther;
}

WatchTick DecideWatchTick(WatchTimer timer, bool iconInstall, WatchChecks& checks) {
  if (timer == WatchTimer::kMask) {
    if (checks.IsMasked()) {
      checks.CheckPresence();
      return WatchTick::kClose;
    }
    return WatchTick::kRearm;
  }
  // With iconInstall set, the short circuit skips CheckPresence altogether, and its clean-up with
  // it.
  if (iconInstall || checks.CheckPresence()) {
    return WatchTick::kRearm;
  }
  return WatchTick::kClose;
}

}  // namespace tq
