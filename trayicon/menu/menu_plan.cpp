#include "menu/menu_plan.h"

#include "base/log.h"
#include "base/menu_ids.h"
#include "base/text_util.h"

namespace tq {
namespace {

// The first entry whose parameter names the companion program and "MENU"; the registry's menu key,
// while it opens, answers in place of the setup data. Each entry's test is logged as the frame's
// (CMainFrame::IsInkOrderMenu), also when there is no companion and it answers no at once.
InkOrderDecision FindInkOrder(const MenuFacts& facts, std::u16string_view companion) {
  InkOrderDecision decision;
  const std::optional<bool> keyExists = facts.InkOrderKeyExists();
  if (!companion.empty()) {
    decision.reason = InkOrderReason::kNoEntryNamesIt;
  }
  for (std::uint32_t id = kExMenuFirstId; id <= kExMenuLastId; ++id) {
    LogWrite(u"CMainFrame::IsInkOrderMenu");
    if (companion.empty()) {
      continue;
    }
    const std::optional<std::u16string> registry = facts.RegistryEntryParameter(id);
    decision.fromRegistry = registry.has_value();
    std::u16string parameter;
    if (registry) {
      parameter = *registry;
    } else {
      parameter = facts.EntryParameter(id);
      LogWriteStr(u"CMainFrame::IsInkOrderMenu : csValue", parameter.c_str());
    }
    if (IsInkOrderParameter(parameter, companion)) {
      decision.id = id;
      decision.reason = !keyExists   ? InkOrderReason::kKeyNotAsked
                        : *keyExists ? InkOrderReason::kKeyExists
                                     : InkOrderReason::kKeyMissing;
      break;
    }
  }
  return decision;
}

}  // namespace

MenuPlan PlanMenu(const MenuFacts& facts) {
  MenuPlan plan;
  if (!facts.MenuKeyFits()) {
    plan.end = PlanEnd::kNoMenuKey;
    return plan;
  }
  // Without a companion program no entry is the ink-order entry.
  CompanionNameOf(facts.DepExe(), plan.companionName);
  plan.inkOrder = FindInkOrder(facts, plan.companionName.View());
  if (UpdateProgramOf(facts.DriverUpdateName(), plan.updateName, &plan.updateFolder)) {
    LogWrite(u"CMainFrame::AddExMenu  bIsDriverUpdate = TRUE");
  }
  if (plan.separators.Parse(facts.Separators()) == SeparatorParse::kTooLong) {
    plan.end = PlanEnd::kSeparatorsTooLong;
    return plan;
  }

  const std::u16string utilityText = facts.UtilityText();
  std::size_t shown = 0;
  for (std::uint32_t id = kExMenuFirstId; id <= kExMenuLastId; ++id) {
    PlannedEntry entry;
    entry.parameter = facts.EntryParameter(id);
    if (entry.parameter.empty()) {
      continue;
    }
    entry.id = id;
    entry.textId = id;
    entry.pictureId = id;
    entry.kind = EntryKindOf(entry.parameter, IsUtilityEntry(entry.parameter, utilityText),
                             plan.updateName.View());
    entry.shield = IsDriverUpdateParameter(entry.parameter, plan.updateName.View());
    // A hidden ink-order entry counts as not added, and so does one without a text.
    if (facts.HasEntryText(id) == false) {
      entry.shown = EntryShown::kNoText;
    } else if (id == plan.inkOrder.id && plan.inkOrder.Hides()) {
      entry.shown = EntryShown::kInkOrderHidden;
    } else {
      entry.separatorBefore = plan.separators.TakeSeparatorBefore(shown);
      ++shown;
    }
    plan.entries.push_back(std::move(entry));
  }
  return plan;
}

}  // namespace tq
