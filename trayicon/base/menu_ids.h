// The popup menu's command identifiers and the driver modules' resources the tray takes, shared by
// the menu's rules, the frame, the tests and the tools: the status window and the preferences, one
// identifier per extra entry of the driver (its string and bitmap have the same number), the
// resource module's menu and the three tray icons.
#pragma once

#include <cstdint>

namespace tq {

inline constexpr std::uint32_t kCommandPrinterStatus = 900;
inline constexpr std::uint32_t kCommandMonitorPreferences = 901;

// The driver's extra entries: 79 slots for the identifiers 920 to 998.
inline constexpr std::uint32_t kExMenuFirstId = 920;
inline constexpr int kExMenuCount = 79;
inline constexpr std::uint32_t kExMenuLastId = kExMenuFirstId + kExMenuCount - 1;

// The commands the frame hands to the extra entries' handler reach one further than the slots.
inline constexpr std::uint32_t kCommandLastExtraEntry = 999;

// The resource module's menu, whose first popup the tray shows.
inline constexpr std::uint32_t kTrayMenuId = 801;

// The tray's pictures: icons 700, 701 and 702 of the driver's bitmap module.
inline constexpr std::uint32_t kTrayIconFirstId = 700;
inline constexpr int kTrayIconCount = 3;

}  // namespace tq
