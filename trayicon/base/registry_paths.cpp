#include "base/registry_paths.h"

namespace tq {

bool BuildDriverKey(std::u16string_view driverName, Text260& keyPath) {
  return keyPath.AssignJoined({kDriverKeyPrefix, driverName});
}

bool BuildMenuKey(std::u16string_view driverName, Text260& keyPath) {
  return keyPath.AssignJoined({kDriverKeyPrefix, driverName, u"\\Menu"});
}

bool BuildInkOrderKey(std::u16string_view driverName, Text260& keyPath) {
  return keyPath.AssignJoined({u"Software\\TOLVA\\", driverName, u" IO_URL"});
}

DriverKeyPaths DriverKeyPathsOf(std::u16string_view driverName) {
  DriverKeyPaths paths;
  BuildDriverKey(driverName, paths.driver);
  BuildMenuKey(driverName, paths.menu);
  BuildInkOrderKey(driverName, paths.inkOrder);
  return paths;
}

}  // namespace tq
