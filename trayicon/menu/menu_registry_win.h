// The registry's part of a menu plan, under HKEY_LOCAL_MACHINE, as the tray reads it and the
// checker reads it for an installed printer: the menu key's values, which the ink-order test reads
// in place of the setup data while that key opens, and whether the ink-order URL key exists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CAddOn;

namespace tq {

// The value of entry ID in the menu key MENU_KEY, as text of at most 260 bytes (missing, longer or
// unreadable: empty); nothing while the key does not open.
std::optional<std::u16string> RegistryMenuValue(std::u16string_view menuKey, std::uint32_t id);

// Whether the ink-order URL key INK_ORDER_KEY opens, plainly or, while the driver's add-on ADD_ON
// is in use, through it (it may reach a key that a plain open does not). An empty path (one that
// did not fit) never exists.
bool InkOrderKeyExists(std::u16string_view inkOrderKey, const CAddOn* addOn);

}  // namespace tq
