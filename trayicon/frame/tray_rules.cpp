#include "frame/tray_rules.h"

namespace tq {

TrayAction DecideTrayClick(std::int64_t mouseMessage, bool iconInstall, TrayClickChecks& checks) {
  if (mouseMessage != kTrayLeftDoubleClick && mouseMessage != kTrayRightButtonDown) {
    return TrayAction::kNone;
  }
  if (!iconInstall && !checks.CheckPresence()) {
    return TrayAction::kClosePrinterGone;
  }
  if (mouseMessage == kTrayRightButtonDown && checks.CloseKeysHeld()) {
    return TrayAction::kCloseByKeys;
  }
  if (!checks.SpoolerAnswers()) {
    return TrayAction::kNoAnswer;
  }
  return mouseMessage == kTrayLeftDoubleClick ? TrayAction::kStatusWindow : TrayAction::kPopupMenu;
}

int TrayNotifyResult(TrayAction action) {
  return action == TrayAction::kClosePrinterGone ? 1 : 0;
}

CommandRoute RouteCommand(std::uint32_t commandId) {
  CommandRoute route;
  route.statusWindow = commandId == kCommandPrinterStatus;
  route.preferences = commandId == kCommandMonitorPreferences;
  route.extraEntry = commandId >= kExMenuFirstId && commandId <= kCommandLastExtraEntry;
  return route;
}

int TrayIconSlot(std::int32_t selected) {
  return selected >= 0 && selected < kTrayIconCount ? selected : 0;
}

}  // namespace tq
