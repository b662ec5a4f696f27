#include "menu/menu_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "log_capture.h"

namespace {

using tq::EntryKind;
using tq::EntryShown;
using tq::InkOrderReason;

// The answers of a table: the setup data's entries, the registry's menu key when it opens, the
// ink-order key, and the entries the resource module has no text for.
struct TableFacts final : tq::MenuFacts {
  bool menuKeyFits = true;
  std::u16string depExe = u"C:\\TQ\\TQCOMP.EXE";
  std::u16string updateName = u"C:\\TQ\\TQUPD.EXE";
  std::u16string separators;
  std::map<std::uint32_t, std::u16string> entries;
  std::optional<std::map<std::uint32_t, std::u16string>> registryMenu;
  std::optional<bool> inkOrderKey = false;
  std::set<std::uint32_t> withoutText;
  std::u16string utility = u"TQUTIL";

  bool MenuKeyFits() const override { return menuKeyFits; }
  std::u16string DepExe() const override { return depExe; }
  std::u16string DriverUpdateName() const override { return updateName; }
  std::u16string Separators() const override { return separators; }
  std::u16string EntryParameter(std::uint32_t id) const override { return Of(entries, id); }
  std::optional<std::u16string> RegistryEntryParameter(std::uint32_t id) const override {
    return registryMenu ? std::optional<std::u16string>(Of(*registryMenu, id)) : std::nullopt;
  }
  std::optional<bool> InkOrderKeyExists() const override { return inkOrderKey; }
  std::optional<bool> HasEntryText(std::uint32_t id) const override {
    return withoutText.count(id) == 0;
  }
  std::u16string UtilityText() const override { return utility; }

  static std::u16string Of(const std::map<std::uint32_t, std::u16string>& values,
                           std::uint32_t id) {
    const auto found = values.find(id);
    return found != values.end() ? found->second : std::u16string();
  }
};

// One entry of each kind, the ink-order entry 922 among them.
TableFacts KitLikeFacts() {
  TableFacts facts;
  facts.entries = {{920, u"C:\\TQ\\TQUTIL.DLL /U1"},
                   {921, u"C:\\TQ\\TQHELP.EXE"},
                   {922, u"C:\\TQ\\TQCOMP.EXE /MENU"},
                   {923, u"C:\\TQ\\TQUPD.EXE /S %s"},
                   {924, u"C:\\TQ\\TQSETUP.EXE /P"}};
  facts.separators = u"2,3";
  return facts;
}

// "id:shown|-" for every planned entry, a separator before it as "-id".
std::vector<std::string> Shape(const tq::MenuPlan& plan) {
  std::vector<std::string> shape;
  for (const tq::PlannedEntry& entry : plan.entries) {
    const std::string id = std::to_string(entry.id);
    switch (entry.shown) {
      case EntryShown::kShown:
        shape.push_back((entry.separatorBefore ? "-" : "") + id);
        break;
      case EntryShown::kNoText:
        shape.push_back(id + " no text");
        break;
      case EntryShown::kInkOrderHidden:
        shape.push_back(id + " hidden");
        break;
    }
  }
  return shape;
}

// The ink-order entry hides without a gap in the separators' counting while its key is missing;
// the registry's menu key, while it opens, decides which entry it is, whatever the setup data's
// entries say; without a companion name, or a key that cannot be asked, every entry shows.
TEST(MenuPlan, TheInkOrderEntryAndWhatDecidesIt) {
  struct Case {
    const char* what;
    std::optional<bool> key;
    std::optional<std::map<std::uint32_t, std::u16string>> registryMenu;
    std::u16string depExe;
    std::uint32_t inkOrderId;
    InkOrderReason reason;
    std::vector<std::string> shape;
  };
  const std::u16string companion = u"C:\\TQ\\TQCOMP.EXE";
  const std::map<std::uint32_t, std::u16string> registryNames924 = {
      {924, u"c:\\tq\\tqcomp.exe /menu"}};
  const Case cases[] = {
      {"key missing",
       false,
       std::nullopt,
       companion,
       922,
       InkOrderReason::kKeyMissing,
       {"920", "-921", "922 hidden", "-923", "924"}},
      {"key present",
       true,
       std::nullopt,
       companion,
       922,
       InkOrderReason::kKeyExists,
       {"920", "-921", "-922", "923", "924"}},
      {"key not asked",
       std::nullopt,
       std::nullopt,
       companion,
       922,
       InkOrderReason::kKeyNotAsked,
       {"920", "-921", "-922", "923", "924"}},
      {"registry names another entry",
       false,
       registryNames924,
       companion,
       924,
       InkOrderReason::kKeyMissing,
       {"920", "-921", "-922", "923", "924 hidden"}},
      {"registry menu key without values",
       false,
       std::map<std::uint32_t, std::u16string>{},
       companion,
       0,
       InkOrderReason::kNoEntryNamesIt,
       {"920", "-921", "-922", "923", "924"}},
      {"DepExe without a backslash",
       false,
       std::nullopt,
       u"TQCOMP.EXE",
       0,
       InkOrderReason::kNoCompanion,
       {"920", "-921", "-922", "923", "924"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableFacts facts = KitLikeFacts();
    facts.inkOrderKey = c.key;
    facts.registryMenu = c.registryMenu;
    facts.depExe = c.depExe;
    const tq::MenuPlan plan = tq::PlanMenu(facts);
    EXPECT_EQ(plan.end, tq::PlanEnd::kComplete);
    EXPECT_EQ(plan.inkOrder.id, c.inkOrderId);
    EXPECT_EQ(plan.inkOrder.reason, c.reason);
    EXPECT_EQ(plan.inkOrder.fromRegistry, c.registryMenu.has_value() && !c.depExe.empty() &&
                                              c.reason != InkOrderReason::kNoCompanion);
    EXPECT_EQ(Shape(plan), c.shape);
  }
}

// What a click does, in the click's order (utility before update before program), and the shield
// of the drawing, whose test ignores the parameter's letter case where the click's does not.
TEST(MenuPlan, EachEntrysKindAndShield) {
  TableFacts facts = KitLikeFacts();
  facts.entries[925] = u"C:\\TQ\\TQUTIL.DLL TQUPD.EXE /U2";
  facts.entries[926] = u"c:\\tq\\tqupd.exe /S %s";
  struct Expected {
    std::uint32_t id;
    EntryKind kind;
    bool shield;
  };
  const Expected expected[] = {
      {920, EntryKind::kUtilityCall, false}, {921, EntryKind::kProgram, false},
      {922, EntryKind::kProgram, false},     {923, EntryKind::kDriverUpdate, true},
      {924, EntryKind::kProgram, false},     {925, EntryKind::kUtilityCall, true},
      {926, EntryKind::kProgram, true}};
  const tq::MenuPlan plan = tq::PlanMenu(facts);
  ASSERT_EQ(plan.entries.size(), std::size(expected));
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    const tq::PlannedEntry& entry = plan.entries[i];
    SCOPED_TRACE(entry.id);
    EXPECT_EQ(entry.id, expected[i].id);
    EXPECT_EQ(entry.kind, expected[i].kind);
    EXPECT_EQ(entry.shield, expected[i].shield);
    EXPECT_EQ(entry.textId, entry.id);
    EXPECT_EQ(entry.pictureId, entry.id);
  }
  EXPECT_EQ(plan.updateName.View(), u"TQUPD.EXE");
  EXPECT_EQ(plan.updateFolder.View(), u"C:\\TQ\\");
}

// An entry without a text is left out and not counted; a menu key that does not fit plans nothing,
// and a separator list too long for the menu's buffer stops the plan before its entries.
TEST(MenuPlan, EntriesLeftOutAndPlansThatStop) {
  TableFacts facts = KitLikeFacts();
  facts.inkOrderKey = true;
  facts.withoutText = {921};
  EXPECT_EQ(Shape(tq::PlanMenu(facts)),
            (std::vector<std::string>{"920", "921 no text", "-922", "-923", "924"}));

  facts.menuKeyFits = false;
  tq::MenuPlan plan = tq::PlanMenu(facts);
  EXPECT_EQ(plan.end, tq::PlanEnd::kNoMenuKey);
  EXPECT_TRUE(plan.entries.empty());

  facts.menuKeyFits = true;
  facts.separators = std::u16string(260, u'1');
  plan = tq::PlanMenu(facts);
  EXPECT_EQ(plan.end, tq::PlanEnd::kSeparatorsTooLong);
  EXPECT_TRUE(plan.entries.empty());
}

}  // namespace

// The build's log shows the ink-order test of each entry up to the one found, as the frame always
// logged it: every entry when there is no companion program, and the setup data's parameter of each
// entry tested while the registry's menu key does not open.
TEST(MenuPlan, TheInkOrderTestOfEachEntryIsLogged) {
  struct Case {
    const char* what;
    std::u16string depExe;
    bool registryMenu;
    int tests;   // "CMainFrame::IsInkOrderMenu" lines
    int values;  // "CMainFrame::IsInkOrderMenu : csValue : ..." lines
  } cases[] = {
      {"the companion names entry 922", u"C:\\TQ\\TQCOMP.EXE", false, 3, 3},
      {"the registry's menu key answers", u"C:\\TQ\\TQCOMP.EXE", true, 79, 0},
      {"no companion program", u"", false, 79, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableFacts facts = KitLikeFacts();
    facts.depExe = c.depExe;
    if (c.registryMenu) {
      facts.registryMenu.emplace();
    }
    tqtest::LogCapture log;
    tq::PlanMenu(facts);
    int tests = 0;
    int values = 0;
    for (const std::string& line : log.lines) {
      tests += line == "CMainFrame::IsInkOrderMenu" ? 1 : 0;
      values += line.rfind("CMainFrame::IsInkOrderMenu : csValue : ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(tests, c.tests);
    EXPECT_EQ(values, c.values);
  }
}
