// The keyboard in the popup menu: the letter a user types chooses an item by its mnemonic
// (mnemonic.h), for the owner-drawn entries too, whose text the system does not look at.
#pragma once

#include <windows.h>

namespace tq {

// The answer to WM_MENUCHAR for the character KEY typed in MENU: the item to carry out
// (MNC_EXECUTE) or, of several with that mnemonic, the one to highlight (MNC_SELECT), in the high
// word, its position in the low; 0 (MNC_IGNORE) when no enabled item answers to the key. Letter
// case does not count.
LRESULT AnswerMenuKey(HMENU menu, wchar_t key);

}  // namespace tq
