// The popup menu's command identifiers, shared by the menu's rules, the frame, the tests and the
// tools: the status window and the preferences, then one identifier per extra entry of the driver.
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

}  // namespace tq
