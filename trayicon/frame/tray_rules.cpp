/*
 * Decides what tray clicks and menu commands lead to, from the arguments and, for clicks, the
 * answers of a TrayClickChecks. DecideTrayClick asks in a fixed order and stops at the first
 * answer that settles the click, so later questions and their side effects do not happen.
 */
#include "frame/tray_rules.h"

namespace tq {

TrayAction DecideTrayClick(std::int64_t mouseMessage, bool iconInstall, TrayClickChecks& checks) {
  if (mouseMessage != kTrayLeftDoubleClick && mouseMessage != kTrayRightButtonDown) {
    return TrayAction::kNone;
  }
  if (!iconInstall && !checks.CheckPresence()) {
    return TrayAction::kClosePrinterGone;
  }
  if (mouseMessage == kTrayRightButtonDown) {
    checks.TakeForeground();
    if (checks.CloseKeysHeld()) {
      return TrayAction::kCloseByKeys;
    }
  }
  // Asked after the keys, so that Ctrl+Shift+Space still closes the instance while the spooler is
  // silent.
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

std::u16string TrayTipOf(std::u16string_view name, std::size_t capacity) {
  constexpr std::u16string_view kCut = u"...";
  if (capacity == 0) {
    return {};
  }
  const std::size_t room = capacity - 1;
  if (name.size() <= room) {
    return std::u16string(name);
  }
  // With a capacity of 3 there is room for 2 units, and the tip is just "..".
  if (room < kCut.size()) {
    return std::u16string(kCut.substr(0, room));
  }
  // A capacity of 128 leaves room for 127 units, so 124 are kept; when a pair starts at index 123,
  // only 123 are.
  std::size_t kept = room - kCut.size();
  // A high surrogate whose low half would be cut off goes with it.
  if (kept > 0 && name[kept - 1] >= 0xD800 && name[kept - 1] <= 0xDBFF) {
    --kept;
  }
  return std::u16string(name.substr(0, kept)) + std::u16string(kCut);
}

}  // namespace tq
