// Every registry key path the program knows, in one place: the product's key with the log switch,
// the driver's keys (read through the driver's setup data, and the menu key also under
// HKEY_LOCAL_MACHINE), the ink-order URL key, the monitoring targets and the Run key. A driver's
// paths are composed from its name into 260 characters; each builder is false (and the path
// empty) when the path does not fit.
#pragma once

#include <string_view>

#include "base/fixed_text.h"

namespace tq {

// Under HKEY_CURRENT_USER: the product's key, whose "TQDBG" switches the log on.
inline constexpr char16_t kProductKey[] = u"SOFTWARE\\TOLVA\\KVX3";
inline constexpr char16_t kLogSwitchValue[] = u"TQDBG";

// Key paths of the driver's setup data: "Software\TOLVA\KVX3\Driver\" followed directly by the
// driver name, and the second source of the profile path, a value named by the model identifier.
inline constexpr char16_t kDriverKeyPrefix[] = u"Software\\TOLVA\\KVX3\\Driver\\";
inline constexpr char16_t kProfileKey[] = u"Software\\TOLVA\\KVX3\\Profile";

// Under HKEY_CURRENT_USER: the monitoring targets of local and of network printers.
inline constexpr char16_t kLocalTargetKey[] = u"Software\\TOLVA\\KVX3\\KVXData\\TVLTarget";
inline constexpr char16_t kNetworkTargetKey[] = u"Software\\TOLVA\\KVX3\\KVXData\\TVNTarget";

// Under HKEY_CURRENT_USER: the values that start the instances at logon.
inline constexpr char16_t kRunKeyPath[] = u"software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The driver key of DRIVER_NAME.
bool BuildDriverKey(std::u16string_view driverName, Text260& keyPath);

// The menu key: "Software\TOLVA\KVX3\Driver\<driver>\Menu".
bool BuildMenuKey(std::u16string_view driverName, Text260& keyPath);

// The ink-order URL key: "Software\TOLVA\<driver> IO_URL". The ink-order entry is shown only while
// it exists.
bool BuildInkOrderKey(std::u16string_view driverName, Text260& keyPath);

// The three paths of one driver, composed once from the name the instance is given; a path that
// does not fit is empty (no composed path ever is).
struct DriverKeyPaths {
  Text260 driver;
  Text260 menu;
  Text260 inkOrder;
};
DriverKeyPaths DriverKeyPathsOf(std::u16string_view driverName);

}  // namespace tq
