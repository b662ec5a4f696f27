#include "watch/presence_rules.h"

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
    switch (checks.CheckMask()) {
      case MaskAnswer::kMasked:
        checks.CheckPresence();
        return WatchTick::kClose;
      case MaskAnswer::kNotOpened:
        return checks.CheckPresence() ? WatchTick::kRearm : WatchTick::kClose;
      case MaskAnswer::kNotMasked:
      case MaskAnswer::kNoAnswer:
        break;
    }
    return WatchTick::kRearm;
  }
  if (iconInstall || checks.CheckPresence()) {
    return WatchTick::kRearm;
  }
  return WatchTick::kClose;
}

}  // namespace tq
