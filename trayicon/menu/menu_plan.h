// The driver's entries of the popup menu as one plan: from the setup data's answers and the
// registry's facts, which entries there are, in what order, which are shown and why not, where the
// separators go, what a click on each does, which carries the shield, and which is the ink-order
// entry and why it shows or hides. The frame applies the plan (CMainFrame::AddExMenu); the checker
// and the menu report of trayinspect walk the same plan, so that they cannot tell another story.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "menu/menu_commands.h"
#include "menu/separator_list.h"

namespace tq {

// What a plan is made of. The frame answers from the setup data, the registry and the resource
// module; the checker from a package's files and, for an installed printer, the same registry.
class MenuFacts {
 public:
  virtual ~MenuFacts() = default;
  // Whether the menu key fits 260 characters: without it there is no plan.
  virtual bool MenuKeyFits() const = 0;
  // The setup data's values: the driver key's "DepExe" and "DriverUpdateName", the menu key's
  // "Separators" and entry ID's parameter.
  virtual std::u16string DepExe() const = 0;
  virtual std::u16string DriverUpdateName() const = 0;
  virtual std::u16string Separators() const = 0;
  virtual std::u16string EntryParameter(std::uint32_t id) const = 0;
  // The ink-order test's parameter of entry ID from the registry's menu key under
  // HKEY_LOCAL_MACHINE; nothing while that key does not open (the test then reads the setup data).
  virtual std::optional<std::u16string> RegistryEntryParameter(std::uint32_t id) const = 0;
  // Whether the ink-order URL key exists; nothing when that cannot be asked.
  virtual std::optional<bool> InkOrderKeyExists() const = 0;
  // Whether the resource module has a text for entry ID; nothing when that cannot be asked.
  virtual std::optional<bool> HasEntryText(std::uint32_t id) const = 0;
  // The model's "UTILITY" text of the driver profile, which marks the utility entries.
  virtual std::u16string UtilityText() const = 0;
};

// Whether a planned entry is shown, or why not.
enum class EntryShown {
  kShown,
  kNoText,          // the resource module has no text for it
  kInkOrderHidden,  // the ink-order entry while its URL key is missing
};

struct PlannedEntry {
  std::uint32_t id = 0;
  // What a click on it does (never kNone: an entry without a parameter is not planned).
  EntryKind kind = EntryKind::kNone;
  // The resource module's string and the bitmap module's bitmap that make the item.
  std::uint32_t textId = 0;
  std::uint32_t pictureId = 0;
  std::u16string parameter;
  EntryShown shown = EntryShown::kShown;
  // Shown entries only: a separator goes before it.
  bool separatorBefore = false;
  // Drawn with the shield over its picture (when it has one): its parameter in upper case names
  // the update program.
  bool shield = false;
};

// Why the ink-order entry is what it is.
enum class InkOrderReason {
  kNoCompanion,     // "DepExe" gives no companion name: no entry is the ink-order entry
  kNoEntryNamesIt,  // no parameter names the companion program and "MENU"
  kKeyExists,       // shown
  kKeyMissing,      // hidden
  kKeyNotAsked,     // the key could not be asked: shown as any entry would be
};

struct InkOrderDecision {
  std::uint32_t id = 0;  // 0: none
  InkOrderReason reason = InkOrderReason::kNoCompanion;
  // The parameters the test read came from the registry's menu key, not from the setup data.
  bool fromRegistry = false;
  bool Hides() const { return id != 0 && reason == InkOrderReason::kKeyMissing; }
};

// How far the plan goes (the frame's AddExMenu answers 1 for kComplete, else 0).
enum class PlanEnd {
  kComplete,
  kNoMenuKey,          // the menu key does not fit: no entries, no leading separator
  kSeparatorsTooLong,  // "Separators" of 260 characters or more: the leading separator only
};

struct MenuPlan {
  PlanEnd end = PlanEnd::kComplete;
  // Every identifier whose parameter is not empty, ascending.
  std::vector<PlannedEntry> entries;
  // The separator list as the shown entries consumed it.
  SeparatorList separators;
  InkOrderDecision inkOrder;
  // The companion program's and the update program's names in upper case (empty when none), and
  // the update program's folder, which the update command gets for its "%s".
  Text260 companionName;
  Text260 updateName;
  Text260 updateFolder;
};

MenuPlan PlanMenu(const MenuFacts& facts);

}  // namespace tq
