/*
 * Reads a menu entry's value and tests for the ink-order key, trying a plain open first and the
 * add-on after it.
 */
#include "menu/menu_registry_win.h"

#include "base/text_util.h"
#include "base/registry_win.h"
#include "driver/addon_win.h"

namespace tq {

std::optional<std::u16string> RegistryMenuValue(std::u16string_view menuKey, std::uint32_t id) {
  // Windows takes an empty subkey name for the root itself, so an empty path is not opened.
  const UniqueKey key = menuKey.empty() ? UniqueKey() : OpenKey(HKEY_LOCAL_MACHINE, menuKey);
  if (!key) {
    return std::nullopt;
  }
  return ReadRegString(key.Get(), ToDecimal(id));
}

bool InkOrderKeyExists(std::u16string_view inkOrderKey, const CAddOn* addOn) {
  if (inkOrderKey.empty()) {
    return false;
  }
  if (KeyExists(HKEY_LOCAL_MACHINE, inkOrderKey)) {
    return true;
  }
  HKEY opened = nullptr;
  if (addOn != nullptr && AddOnOpenKey(addOn, inkOrderKey, KEY_READ, &opened) == kAddOnKeyOpened) {
    AddOnCloseKey(addOn, opened);
    return true;
  }
  return false;
}

}  // namespace tq
