/*
 * Answers a key typed in a menu: reads each item by position, reduces its text to one folded
 * mnemonic, and lets ChooseByMnemonic pick, whose choice is packed into the LRESULT.
 */
#include "menu/menu_key_win.h"

#include <vector>

#include "base/fixed_text.h"
#include "base/wide_text_win.h"
#include "menu/mnemonic.h"

namespace tq {
namespace {

// The character in the system's upper case.
char16_t Folded(char16_t character) {
  wchar_t one[2] = {static_cast<wchar_t>(character), L'\0'};
  CharUpperBuffW(one, 1);
  return static_cast<char16_t>(one[0]);
}

}  // namespace

LRESULT AnswerMenuKey(HMENU menu, wchar_t key) {
  // On failure this is -1, so the loop is skipped and the empty list ends in MNC_IGNORE.
  const int count = GetMenuItemCount(menu);
  std::vector<char16_t> mnemonics;
  int highlighted = -1;
  for (int i = 0; i < count; ++i) {
    Text260 text;
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = AsWide(text.WritableData());
    info.cch = static_cast<UINT>(Text260::kCapacity);
    char16_t mnemonic = u'\0';
    if (GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) != FALSE) {
      text.SyncLength();
      if ((info.fState & MFS_HILITE) != 0) {
        highlighted = i;
      }
      // Separators and unavailable items answer to no key.
      if ((info.fType & MFT_SEPARATOR) == 0 && (info.fState & MFS_DISABLED) == 0) {
        mnemonic = Folded(MnemonicOf(text.View()));
      }
    }
    // Pushed for skipped and unreadable items too, so that an index in the list stays the menu
    // position: Open, separator, Exit give O, 0, E, and E answers position 2.
    mnemonics.push_back(mnemonic);
  }
  const MenuKeyChoice choice =
      ChooseByMnemonic(mnemonics, Folded(static_cast<char16_t>(key)), highlighted);
  switch (choice.action) {
    case MenuKeyAction::kExecute:
      return MAKELRESULT(choice.position, MNC_EXECUTE);
    case MenuKeyAction::kSelect:
      return MAKELRESULT(choice.position, MNC_SELECT);
    case MenuKeyAction::kNone:
      break;
  }
  return MNC_IGNORE;
}

}  // namespace tq
