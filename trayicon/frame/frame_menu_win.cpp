// The driver's entries in the popup menu: which exist and in what order, the separators between
// them, the ink-order and driver-update entries, and the owner drawing of their items.
#include "frame/main_frame_win.h"

#include <optional>
#include <string>

#include "base/log.h"
#include "base/registry_win.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "driver/addon_win.h"
#include "driver/profile_locations.h"
#include "menu/item_layout.h"
#include "menu/menu_commands.h"
#include "base/registry_paths.h"
#include "menu/owner_draw_win.h"
#include "menu/separator_list.h"
#include "setupdata/setup_data_snapshot.h"

std::u16string CMainFrame::EntryParameter(const tq::SetupDataQuestion& setupData, UINT id) const {
  tq::Text260 menuKey;
  if (!tq::BuildMenuKey(m_szDriverName.View(), menuKey)) {
    return {};
  }
  return setupData.GetValueByPrinter(m_szPrinterName.View(), menuKey.View(), tq::ToDecimal(id));
}

const tq::SetupDataQuestion& CMainFrame::DrawingSetupData() const {
  return popupSetupData_ != nullptr ? *popupSetupData_ : profile_.setupData;
}

int CMainFrame::AddExMenu(HMENU popup, const tq::DriverModules& modules) {
  LogWrite(u"CMainFrame::AddExMenu");
  // One read of the setup data answers every question of this build, when the system and the
  // spooler behind it are known; otherwise each question is asked afresh.
  std::optional<tq::SetupDataSnapshot> snapshot;
  if (system_ != nullptr && spooler_ != nullptr) {
    snapshot.emplace(*system_, *spooler_);
  }
  const tq::SetupDataQuestion& setupData =
      snapshot ? static_cast<const tq::SetupDataQuestion&>(*snapshot) : profile_.setupData;
  tq::Text260 menuKey;
  if (!tq::BuildMenuKey(m_szDriverName.View(), menuKey)) {
    return 0;
  }
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);

  const tq::InkOrderEntry inkOrder = FindInkOrderEntry(setupData);
  LogWrite(u"CMainFrame::GetDriverUpdateExeName");
  tq::Text260 updateName;
  if (GetDriverUpdateExeName(setupData, updateName, nullptr) != 0) {
    LogWrite(u"CMainFrame::AddExMenu  bIsDriverUpdate = TRUE");
  }

  const std::u16string separators =
      setupData.GetValueByPrinter(m_szPrinterName.View(), menuKey.View(), tq::kSeparatorsValue);
  LogWriteStr(u"CMainFrame::AddExMenu : csSeparators", separators.c_str());
  tq::SeparatorList separatorList;
  if (separatorList.Parse(separators) == tq::SeparatorParse::kTooLong) {
    return 0;
  }

  std::size_t added = 0;
  for (UINT id = IDM_EXMENU_FIRST; id <= tq::kExMenuLastId; ++id) {
    if (EntryParameter(setupData, id).empty()) {
      continue;
    }
    tq::Text260 text;
    LoadStringW(modules.Resources(), id, tq::AsWide(text.WritableData()),
                static_cast<int>(tq::Text260::kCapacity));
    text.SyncLength();
    LogWriteStr(u"MenuName", text.CStr());
    // The ink-order entry shows only while its URL key exists; hidden, it counts as not added.
    if (id == inkOrder.id && !inkOrder.shown) {
      text.Clear();
    }
    if (text.Empty()) {
      continue;
    }
    if (separatorList.TakeSeparatorBefore(added)) {
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    }
    ExMenuItem& slot = m_pExMenu[static_cast<std::size_t>(tq::ExMenuSlotOf(id))];
    slot.hBitmap.Reset(LoadBitmapW(modules.Pictures(), MAKEINTRESOURCEW(id)));
    LogWriteInt(u"Bmp Handle",
                static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(slot.hBitmap.Get())));
    slot.nID = id;
    LogWriteInt(u"ID", id);
    if (!slot.szText.Assign(text.View())) {
      return 0;
    }
    // The item's data is its text; drawing finds the slot by the identifier. The item carries the
    // text too, for screen readers and the keyboard.
    const BOOL appended = tq::AppendOwnerDrawnEntry(
        popup, id, slot.szText.CStr(), reinterpret_cast<ULONG_PTR>(slot.szText.CStr()));
    LogWriteInt(u"AppendMenu", appended);
    ++added;
  }
  return 1;
}

tq::InkOrderEntry CMainFrame::FindInkOrderEntry(const tq::SetupDataQuestion& setupData) const {
  LogWrite(u"CMainFrame::GetDepExeName");
  tq::Text260 companion;
  // Without a companion program no entry is the ink-order entry.
  GetDepExeName(setupData, companion);
  LogWrite(u"CMainFrame::IsEnableInkOrder");
  tq::InkOrderEntry entry;
  entry.shown = IsEnableInkOrder();
  for (UINT id = IDM_EXMENU_FIRST; id <= tq::kExMenuLastId && entry.id == 0; ++id) {
    LogWrite(u"CMainFrame::IsInkOrderMenu");
    if (IsInkOrderMenu(setupData, id, companion.View())) {
      entry.id = id;
    }
  }
  return entry;
}

int CMainFrame::GetDepExeName(const tq::SetupDataQuestion& setupData, tq::Text260& name) const {
  name.Clear();
  tq::Text260 driverKey;
  if (!tq::BuildDriverKey(m_szDriverName.View(), driverKey)) {
    return 0;
  }
  const std::u16string value =
      setupData.GetValueByPrinter(m_szPrinterName.View(), driverKey.View(), tq::kDepExeValue);
  LogWriteStr(u"CMainFrame::GetDepExeName : csValue", value.c_str());
  return tq::CompanionNameOf(value, name);
}

bool CMainFrame::IsEnableInkOrder() const {
  tq::Text260 inkOrderKey;
  if (!tq::BuildInkOrderKey(m_szDriverName.View(), inkOrderKey)) {
    return false;
  }
  if (tq::KeyExists(HKEY_LOCAL_MACHINE, inkOrderKey.View())) {
    return true;
  }
  // The driver's add-on may reach a key that a plain open does not.
  HKEY opened = nullptr;
  if (addOn_ != nullptr &&
      AddOnOpenKey(addOn_, inkOrderKey.View(), KEY_READ, &opened) == kAddOnKeyOpened) {
    AddOnCloseKey(addOn_, opened);
    return true;
  }
  return false;
}

bool CMainFrame::IsInkOrderMenu(const tq::SetupDataQuestion& setupData, UINT id,
                                std::u16string_view companionName) const {
  tq::Text260 menuKey;
  if (companionName.empty() || !tq::BuildMenuKey(m_szDriverName.View(), menuKey)) {
    return false;
  }
  std::u16string param;
  // A menu key in the registry holds the entries' parameters in place of the setup data.
  if (const tq::UniqueKey key = tq::OpenKey(HKEY_LOCAL_MACHINE, menuKey.View())) {
    param = tq::ReadRegString(key.Get(), tq::ToDecimal(id));
  } else {
    param = EntryParameter(setupData, id);
    LogWriteStr(u"CMainFrame::IsInkOrderMenu : csValue", param.c_str());
  }
  return tq::IsInkOrderParameter(param, companionName);
}

int CMainFrame::GetDriverUpdateExeName(const tq::SetupDataQuestion& setupData, tq::Text260& name,
                                       tq::Text260* folder) const {
  name.Clear();
  if (folder != nullptr) {
    folder->Clear();
  }
  tq::Text260 driverKey;
  if (!tq::BuildDriverKey(m_szDriverName.View(), driverKey)) {
    return 0;
  }
  const std::u16string value =
      setupData.GetValueByPrinter(m_szPrinterName.View(), driverKey.View(), tq::kDriverUpdateValue);
  LogWriteStr(u"CMainFrame::GetDriverUpdateExeName : csValue", value.c_str());
  if (tq::UpdateProgramOf(value, name, folder) == 0) {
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
