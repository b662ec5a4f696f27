/*
 * Loads the tray menu and rewrites its first popup item in two passes, first by position, then by
 * command.
 */
#include "menu/tray_menu_win.h"

#include <string>

#include "base/menu_ids.h"
#include "base/wide_text_win.h"

namespace tq {

UniqueMenu LoadTrayMenu(HMODULE resources, std::u16string_view printerName) {
  UniqueMenu menu(LoadMenuW(resources, MAKEINTRESOURCEW(kTrayMenuId)));
  const HMENU popup = menu ? GetSubMenu(menu.Get(), 0) : nullptr;
  if (popup == nullptr) {
    return UniqueMenu();
  }
  std::u16string name(printerName);
  // This must come first: it gives the item the command by which the calls below find it.
  ModifyMenuW(popup, 0, MF_BYPOSITION | MF_STRING, kCommandPrinterStatus, AsWide(name));
  MENUITEMINFOW item = {};
  item.cbSize = sizeof item;
  item.fMask = MIIM_TYPE | MIIM_STATE;
  if (GetMenuItemInfoW(popup, kCommandPrinterStatus, FALSE, &item)) {
    item.fType = MFT_STRING;
    item.dwTypeData = AsWide(name.data());
    // Assigned, not added to the state read above, so the item ends up enabled and unchecked.
    item.fState = MFS_DEFAULT;
    SetMenuItemInfoW(popup, kCommandPrinterStatus, FALSE, &item);
  }
  return menu;
}

}  // namespace tq
