/*
 * Joins fixed path pieces with the driver's name; AssignJoined's result, passed straight on, tells
 * whether the whole path fitted.
 */
#include "menu/menu_keys.h"

#include "driver/profile_locations.h"

namespace tq {

bool BuildMenuKey(std::u16string_view driverName, Text260& keyPath) {
  return keyPath.AssignJoined({kDriverKeyPrefix, driverName, u"\\Menu"});
}

bool BuildInkOrderKey(std::u16string_view driverName, Text260& keyPath) {
  return keyPath.AssignJoined({u"Software\\TOLVA\\", driverName, u" IO_URL"});
}

}  // namespace tq
