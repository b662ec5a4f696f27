/*
 * Finds the character a menu text answers to, and picks among the items' characters by exact
 * comparison, so both sides must come in the same case.
 */
#include "menu/mnemonic.h"

namespace tq {

char16_t MnemonicOf(std::u16string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') {
      continue;
    }
    if (text[i + 1] != u'&') {
      return text[i + 1];
    }
    // In "A&&B &C" the skip passes the second ampersand, which would otherwise mark B, and C is
    // found.
    ++i;  // "&&" is an ampersand shown, not a marker
  }
  const std::size_t first = text.find_first_not_of(u" \t");
  return first == std::u16string_view::npos ? u'\0' : text[first];
}

MenuKeyChoice ChooseByMnemonic(std::span<const char16_t> mnemonics, char16_t key, int highlighted) {
  if (key == u'\0') {
    return {};
  }
  int first = -1;
  int afterHighlighted = -1;
  int count = 0;
  for (std::size_t i = 0; i < mnemonics.size(); ++i) {
    if (mnemonics[i] != key) {
      continue;
    }
    const int position = static_cast<int>(i);
    ++count;
    if (first < 0) {
      first = position;
    }
    // With matches at 1 and 4, highlight 1 gives 4, while highlight 4 finds none after it and
    // wraps to 1.
    if (afterHighlighted < 0 && position > highlighted) {
      afterHighlighted = position;
    }
  }
  if (count == 0) {
    return {};
  }
  if (count == 1) {
    return {MenuKeyAction::kExecute, first};
  }
  return {MenuKeyAction::kSelect, afterHighlighted >= 0 ? afterHighlighted : first};
}

}  // namespace tq
