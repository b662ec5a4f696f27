// The driver's entries in the popup menu: the plan of which exist and in what order
// (menu/menu_plan.h) made from this printer's setup data, registry and resource module, and applied
// to the popup; the driver-update test of the click and the drawing; the owner drawing of the
// items.
#include "frame/main_frame_win.h"

#include <optional>
#include <string>

#include "base/log.h"
#include "base/registry_paths.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "driver/addon_win.h"
#include "driver/profile_locations.h"
#include "menu/item_layout.h"
#include "menu/menu_commands.h"
#include "menu/menu_plan.h"
#include "menu/menu_registry_win.h"
#include "menu/owner_draw_win.h"
#include "menu/uty_call.h"
#include "setupdata/setup_data_snapshot.h"

std::u16string CMainFrame::EntryParameter(const tq::SetupDataQuestion& setupData, UINT id) const {
  if (keys_.menu.Empty()) {
    return {};
  }
  return setupData.GetValueByPrinter(m_szPrinterName.View(), keys_.menu.View(), tq::ToDecimal(id));
}

const tq::SetupDataQuestion& CMainFrame::DrawingSetupData() const {
  return popupSetupData_ != nullptr ? *popupSetupData_ : profile_.setupData;
}

namespace {

// The answers a plan of the frame's menu gets: the setup data's from SETUP_DATA (the build's one
// read, or the question afresh), the registry's, and the texts of the resource module. Each value
// read is logged as the build always logged it.
class FrameMenuFacts final : public tq::MenuFacts {
 public:
  FrameMenuFacts(const tq::SetupDataQuestion& setupData, const tq::ProfileSources& sources,
                 std::u16string_view printer, std::u16string_view driver, std::u16string_view model,
                 const tq::DriverKeyPaths& keys, const CAddOn* addOn, HMODULE resources)
      : setupData_(setupData),
        sources_(sources),
        printer_(printer),
        driver_(driver),
        model_(model),
        keys_(keys),
        addOn_(addOn),
        resources_(resources) {}

  bool MenuKeyFits() const override { return !keys_.menu.Empty(); }
  std::u16string DepExe() const override {
    LogWrite(u"CMainFrame::GetDepExeName");
    std::u16string value = DriverValue(tq::kDepExeValue);
    LogWriteStr(u"CMainFrame::GetDepExeName : csValue", value.c_str());
    return value;
  }
  std::u16string DriverUpdateName() const override {
    LogWrite(u"CMainFrame::GetDriverUpdateExeName");
    std::u16string value = DriverValue(tq::kDriverUpdateValue);
    LogWriteStr(u"CMainFrame::GetDriverUpdateExeName : csValue", value.c_str());
    return value;
  }
  std::u16string Separators() const override {
    std::u16string value =
        setupData_.GetValueByPrinter(printer_, keys_.menu.View(), tq::kSeparatorsValue);
    LogWriteStr(u"CMainFrame::AddExMenu : csSeparators", value.c_str());
    return value;
  }
  std::u16string EntryParameter(std::uint32_t id) const override {
    return setupData_.GetValueByPrinter(printer_, keys_.menu.View(), tq::ToDecimal(id));
  }
  std::optional<std::u16string> RegistryEntryParameter(std::uint32_t id) const override {
    return tq::RegistryMenuValue(keys_.menu.View(), id);
  }
  std::optional<bool> InkOrderKeyExists() const override {
    LogWrite(u"CMainFrame::IsEnableInkOrder");
    return tq::InkOrderKeyExists(keys_.inkOrder.View(), addOn_);
  }
  std::optional<bool> HasEntryText(std::uint32_t id) const override {
    return !EntryText(resources_, id).Empty();
  }
  std::u16string UtilityText() const override {
    return tq::UtilityTextOf(sources_, driver_, printer_, model_);
  }

  // String ID of the resource module, at most 259 characters of it.
  static tq::Text260 EntryText(HMODULE resources, std::uint32_t id) {
    tq::Text260 text;
    LoadStringW(resources, id, tq::AsWide(text.WritableData()),
                static_cast<int>(tq::Text260::kCapacity));
    text.SyncLength();
    return text;
  }

 private:
  std::u16string DriverValue(std::u16string_view valueName) const {
    return keys_.driver.Empty()
               ? std::u16string()
               : setupData_.GetValueByPrinter(printer_, keys_.driver.View(), valueName);
  }

  const tq::SetupDataQuestion& setupData_;
  const tq::ProfileSources& sources_;
  std::u16string_view printer_;
  std::u16string_view driver_;
  std::u16string_view model_;
  const tq::DriverKeyPaths& keys_;
  const CAddOn* addOn_;
  HMODULE resources_;
};

}  // namespace

tq::MenuPlan CMainFrame::PlanExMenu(const tq::DriverModules& modules) const {
  // One read of the setup data answers every question of this build, when the system and the
  // spooler behind it are known; otherwise each question is asked afresh.
  std::optional<tq::SetupDataSnapshot> snapshot;
  if (system_ != nullptr && spooler_ != nullptr) {
    snapshot.emplace(*system_, *spooler_);
  }
  const tq::SetupDataQuestion& setupData =
      snapshot ? static_cast<const tq::SetupDataQuestion&>(*snapshot) : profile_.setupData;
  const tq::ProfileSources sources{setupData, profile_.files, profile_.answers};
  const FrameMenuFacts facts(setupData, sources, m_szPrinterName.View(), m_szDriverName.View(),
                             m_szModelID.View(), keys_, addOn_, modules.Resources());
  return tq::PlanMenu(facts);
}

int CMainFrame::AddExMenu(HMENU popup, const tq::DriverModules& modules) {
  LogWrite(u"CMainFrame::AddExMenu");
  const tq::MenuPlan plan = PlanExMenu(modules);
  if (plan.end == tq::PlanEnd::kNoMenuKey) {
    return 0;
  }
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  if (plan.end == tq::PlanEnd::kSeparatorsTooLong) {
    return 0;
  }
  for (const tq::PlannedEntry& entry : plan.entries) {
    // Every entry with a parameter logs its text, also one that is not shown.
    const tq::Text260 text = FrameMenuFacts::EntryText(modules.Resources(), entry.textId);
    LogWriteStr(u"MenuName", text.CStr());
    if (entry.shown != tq::EntryShown::kShown) {
      continue;
    }
    if (entry.separatorBefore) {
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    }
    ExMenuItem& slot = m_pExMenu[static_cast<std::size_t>(tq::ExMenuSlotOf(entry.id))];
    slot.hBitmap.Reset(LoadBitmapW(modules.Pictures(), MAKEINTRESOURCEW(entry.pictureId)));
    LogWriteInt(u"Bmp Handle",
                static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(slot.hBitmap.Get())));
    slot.nID = entry.id;
    LogWriteInt(u"ID", entry.id);
    if (!slot.szText.Assign(text.View())) {
      return 0;
    }
    // The item's data is its text; drawing finds the slot by the identifier. The item carries the
    // text too, for screen readers and the keyboard.
    const BOOL appended = tq::AppendOwnerDrawnEntry(
        popup, entry.id, slot.szText.CStr(), reinterpret_cast<ULONG_PTR>(slot.szText.CStr()));
    LogWriteInt(u"AppendMenu", appended);
  }
  return 1;
}

int CMainFrame::GetDriverUpdateExeName(const tq::SetupDataQuestion& setupData, tq::Text260& name,
                                       tq::Text260* folder) const {
  name.Clear();
  if (folder != nullptr) {
    folder->Clear();
  }
  if (keys_.driver.Empty()) {
    return 0;
  }
  const std::u16string value = setupData.GetValueByPrinter(
      m_szPrinterName.View(), keys_.driver.View(), tq::kDriverUpdateValue);
  LogWriteStr(u"CMainFrame::GetDriverUpdateExeName : csValue", value.c_str());
  if (!tq::UpdateProgramOf(value, name, folder)) {
    return 0;
  }
  if (folder != nullptr) {
    LogWriteStr(u"CMainFrame::GetDriverUpdateExeName : Path", folder->CStr());
  }
  return 1;
}

bool CMainFrame::IsDriverUpdateMenu(const tq::SetupDataQuestion& setupData, UINT id,
                                    std::u16string_view updateName) const {
  LogWrite(u"CMainFrame::IsDriverUpdateMenu");
  if (updateName.empty()) {
    return false;
  }
  const std::u16string param = EntryParameter(setupData, id);
  LogWriteStr(u"CMainFrame::IsDriverUpdateMenu : csValue", param.c_str());
  return tq::IsDriverUpdateParameter(param, updateName);
}

bool CMainFrame::IsDriverUpdateItem(UINT id) const {
  const tq::SetupDataQuestion& setupData = DrawingSetupData();
  tq::Text260 name;
  tq::Text260 folder;
  return GetDriverUpdateExeName(setupData, name, &folder) != 0 &&
         IsDriverUpdateMenu(setupData, id, name.View());
}

void CMainFrame::OnMeasureItem(UINT, MEASUREITEMSTRUCT* item) {
  const int slot = item != nullptr ? tq::ExMenuSlotOf(item->itemID) : -1;
  if (slot < 0) {
    return;
  }
  const ExMenuItem& entry = m_pExMenu[static_cast<std::size_t>(slot)];
  tq::MeasureExMenuItem(*item, entry.szText.View(), entry.hBitmap.Get(), MenuDpi());
}

void CMainFrame::OnDrawItem(UINT, DRAWITEMSTRUCT* item) {
  if (item != nullptr) {
    DrawExMenuEntry(*item);
  }
}

bool CMainFrame::DrawExMenuEntry(const DRAWITEMSTRUCT& item) {
  const int slot = tq::ExMenuSlotOf(item.itemID);
  if (slot < 0) {
    return false;
  }
  LogWrite(u"CMainFrame::OnDrawItem ExMenuDrawn");
  const ExMenuItem& entry = m_pExMenu[static_cast<std::size_t>(slot)];
  return tq::DrawExMenuItem(
      item, entry.hBitmap.Get(), entry.szText.View(),
      [this, &item] { return IsDriverUpdateItem(item.itemID); }, MenuDpi());
}
