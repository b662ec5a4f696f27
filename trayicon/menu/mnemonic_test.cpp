/*
 * Checks in two tables how an item's text yields its mnemonic and how a pressed key then chooses
 * among a menu's mnemonics. The two steps are tested apart: the second table is given the
 * mnemonics directly, so a mistake in reading the text cannot disturb it.
 */
#include "menu/mnemonic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq {
namespace {

TEST(Mnemonic, MarkedLetterElseTheFirst) {
  const struct {
    std::u16string text;
    // Expected just as the text has it: no letter case is folded here.
    char16_t mnemonic;
  } cases[] = {
      {u"Nozzle Check", u'N'},
      {u"Head &Cleaning", u'C'},
      {u"&Online Guide", u'O'},
      {u"Ink && Paper", u'I'},   // "&&" is an ampersand shown
      {u"Ink && &Paper", u'P'},  // the first single one marks
      {u"&&&Tools", u'T'},
      {u"Order&", u'O'},             // nothing after the marker
      {u"  \tPrinter Setup", u'P'},  // leading blanks
      {u"\u30d8\u30c3\u30c9(&H)", u'H'},
      {u"\u30d8\u30c3\u30c9", u'\u30d8'},
      {u"", u'\0'},
      {u"   ", u'\0'},
  };
  for (const auto& c : cases) {
    // Each UTF-16 unit is narrowed to a char, so the katakana cases get an unreadable label; the
    // check itself uses the full text.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(MnemonicOf(c.text), c.mnemonic);
  }
}

// The kit printer's menu: the two fixed items, a separator, then the driver's entries.
TEST(Mnemonic, KeyChoosesOneOrSelectsEachInTurn) {
  // Counted from 0, P stands at 4, 10 and 12, the separators at 2, 5 and 8; the other letters
  // occur once. A change here moves the positions expected below.
  const std::vector<char16_t> menu = {u'K', u'M', 0,    u'O', u'P', 0,   u'D',
                                      u'N', 0,    u'H', u'P', u'A', u'P'};
  const struct {
    const char* what;
    char16_t key;
    int highlighted;
    MenuKeyChoice choice;
  } cases[] = {
      {"one item: carried out", u'N', -1, {MenuKeyAction::kExecute, 7}},
      {"one item, another highlighted: still carried out", u'D', 9, {MenuKeyAction::kExecute, 6}},
      {"the first item", u'K', -1, {MenuKeyAction::kExecute, 0}},
      {"several: the first when none is highlighted", u'P', -1, {MenuKeyAction::kSelect, 4}},
      {"several: the next after the highlighted", u'P', 4, {MenuKeyAction::kSelect, 10}},
      {"several: next after one that does not answer", u'P', 6, {MenuKeyAction::kSelect, 10}},
      {"several: the last one", u'P', 10, {MenuKeyAction::kSelect, 12}},
      {"several: after the last the first again", u'P', 12, {MenuKeyAction::kSelect, 4}},
      {"no item answers", u'Z', -1, {}},
      {"separators answer no key", 0, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseByMnemonic(menu, c.key, c.highlighted), c.choice);
  }
  // An empty menu gives the default choice, kNone at -1.
  EXPECT_EQ(ChooseByMnemonic({}, u'A', -1), MenuKeyChoice{});
}

}  // namespace
}  // namespace tq
