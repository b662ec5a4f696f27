// The registry key paths that describe a driver's menu entries, composed from the driver's name
// into 260 characters. Each is false (and the path empty) when the path does not fit.
#pragma once

#include <string_view>

#include "base/fixed_text.h"

namespace tq {

// Value names of the driver key and the menu key.
inline constexpr char16_t kDepExeValue[] = u"DepExe";
inline constexpr char16_t kDriverUpdateValue[] = u"DriverUpdateName";
inline constexpr char16_t kSeparatorsValue[] = u"Separators";

// The menu key: "Software\TOLVA\KVX3\Driver\<driver>\Menu".
bool BuildMenuKey(std::u16string_view driverName, Text260& keyPath);

// The ink-order URL key: "Software\TOLVA\<driver> IO_URL". The ink-order entry is shown only while
// it exists.
bool BuildInkOrderKey(std::u16string_view driverName, Text260& keyPath);

}  // namespace tq
