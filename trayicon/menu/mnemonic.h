// Choosing a popup menu's item from the keyboard: the letter each item answers to, and which item
// a pressed key chooses, as the standard menu does it. The owner-drawn entries need this of the
// program, since the system leaves them to their owner (WM_MENUCHAR).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tq {

// The character that chooses an item of text TEXT: the one after the first single "&" ("&&" stands
// for an ampersand itself), else the first character after leading blanks; 0 when there is none.
char16_t MnemonicOf(std::u16string_view text);

enum class MenuKeyAction {
  kNone,     // no item answers to the key
  kExecute,  // the one item that answers is chosen, as a click chooses it
  kSelect,   // one of several that answer is highlighted; Enter or the same key goes on from there
};

struct MenuKeyChoice {
  MenuKeyAction action = MenuKeyAction::kNone;
  int position = -1;  // the item's position in the menu
  friend bool operator==(const MenuKeyChoice&, const MenuKeyChoice&) = default;
};

// What KEY chooses among a menu's items, given each item's mnemonic in menu order (0 for an item no
// key reaches: a separator, a disabled item). Key and mnemonics are compared as given; the caller
// folds their letter case. The one item with that mnemonic is carried out; of several, the next
// after HIGHLIGHTED (-1 for none) is highlighted, after the last the first again.
MenuKeyChoice ChooseByMnemonic(std::span<const char16_t> mnemonics, char16_t key, int highlighted);

}  // namespace tq
