// The driver's entries in the popup menu: which exist and in what order, the separators between
// them, the ink-order and driver-update entries, and the owner drawing of their items.
#include "frame/main_frame_win.h"

#include <optional>
#include <string>

#include "base/log.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "driver/addon_win.h"
#include "driver/profile_locations.h"
#include "menu/item_layout.h"
#include "menu/menu_commands.h"
#include "menu/menu_keys.h"
#include "menu/owner_draw_win.h"
#include "menu/separator_list.h"
#include "setupdata/setup_data_snapshot.h"

namespace {

constexpr UINT kLastEntryId = IDM_EXMENU_FIRST + EXMENU_COUNT - 1;  // 998

// A string value of an open key read into 260 bytes (129 characters and the terminator), whatever
// its type; empty when it is missing, longer or unreadable.
std::u16string ReadShortString(HKEY key, const std::u16string& name) {
  constexpr DWORD kBytes = 260;
  char16_t buffer[kBytes / 2 + 1] = {};
  DWORD size = kBytes;
  if (RegQueryValueExW(key, tq::AsWide(name), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer),
                       &size) != ERROR_SUCCESS) {
    return {};
  }
  const std::u16string_view text(buffer);
  return text.size() < kBytes / 2 ? std::u16string(text) : std::u16string();
}

// The menu build's question for the time of one build.
class MenuBuildQuestion {
 public:
  MenuBuildQuestion(const tq::SetupDataQuestion*& current, const tq::SetupDataQuestion* build)
      : current_(current) {
    current_ = build;
  }
  MenuBuildQuestion(const MenuBuildQuestion&) = delete;
  MenuBuildQuestion& operator=(const MenuBuildQuestion&) = delete;
  ~MenuBuildQuestion() { current_ = nullptr; }

 private:
  const tq::SetupDataQuestion*& current_;
};

}  // namespace

const tq::SetupDataQuestion& CMainFrame::SetupData() const {
  return menuBuildQuestion_ != nullptr ? *menuBuildQuestion_ : profile_.setupData;
}

std::u16string CMainFrame::EntryParameter(UINT id) const {
  tq::Text260 menuKey;
  if (!tq::BuildMenuKey(m_szDriverName.View(), menuKey)) {
    return {};
  }
  return SetupData().GetValueByPrinter(m_szPrinterName.View(), menuKey.View(), tq::ToDecimal(id));
}

int CMainFrame::AddExMenu(HMENU popup) {
  LogWrite(u"CMainFrame::AddExMenu");
  // One read of the setup data answers every question of this build.
  std::optional<tq::SetupDataSnapshot> snapshot;
  if (system_ != nullptr && spooler_ != nullptr) {
    snapshot.emplace(*system_, *spooler_);
  }
  const MenuBuildQuestion scope(menuBuildQuestion_, snapshot ? &*snapshot : nullptr);
  tq::Text260 menuKey;
  if (!tq::BuildMenuKey(m_szDriverName.View(), menuKey)) {
    return 0;
  }
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);

  LogWrite(u"CMainFrame::GetDepExeName");
  tq::Text260 companion;
  GetDepExeName(companion);
  LogWrite(u"CMainFrame::IsEnableInkOrder");
  const bool inkOrderShown = IsEnableInkOrder();
  UINT inkOrderId = 0;
  for (UINT id = IDM_EXMENU_FIRST; id <= kLastEntryId && inkOrderId == 0; ++id) {
    LogWrite(u"CMainFrame::IsInkOrderMenu");
    if (IsInkOrderMenu(id, companion.View())) {
      inkOrderId = id;
    }
  }
  LogWrite(u"CMainFrame::GetDriverUpdateExeName");
  tq::Text260 updateName;
  if (GetDriverUpdateExeName(updateName, nullptr) != 0) {
    LogWrite(u"CMainFrame::AddExMenu  bIsDriverUpdate = TRUE");
  }

  const std::u16string separators =
      SetupData().GetValueByPrinter(m_szPrinterName.View(), menuKey.View(), tq::kSeparatorsValue);
  LogWriteStr(u"CMainFrame::AddExMenu : csSeparators", separators.c_str());
  tq::SeparatorList separatorList;
  if (separatorList.Parse(separators) == tq::kSeparatorsTooLong) {
    return 0;
  }
  if (m_nExMenu == 0) {
    return 1;
  }

  std::size_t added = 0;
  for (UINT id = IDM_EXMENU_FIRST; id <= kLastEntryId; ++id) {
    const int slotIndex = tq::ExMenuSlotOf(id, m_nExMenu);
    if (slotIndex < 0 || EntryParameter(id).empty()) {
      continue;
    }
    tq::Text260 text;
    LoadStringW(m_hResDll.Get(), id, tq::AsWide(text.WritableData()),
                static_cast<int>(tq::Text260::kCapacity));
    text.SyncLength();
    LogWriteStr(u"MenuName", text.CStr());
    // The ink-order entry shows only while its URL key exists; hidden, it counts as not added.
    if (id == inkOrderId && !inkOrderShown) {
      text.Clear();
    }
    if (text.Empty()) {
      continue;
    }
    if (separatorList.TakeSeparatorBefore(added)) {
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    }
    ExMenuItem& slot = m_pExMenu[slotIndex];
    slot.hBitmap.Reset(LoadBitmapW(BmpModule(), MAKEINTRESOURCEW(id)));
    LogWriteInt(u"Bmp Handle",
                static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(slot.hBitmap.Get())));
    slot.nID = id;
    LogWriteInt(u"ID", id);
    if (!slot.szText.Assign(text.View())) {
      return 0;
    }
    // The item's data is its text; drawing finds the slot by the identifier.
    const BOOL appended =
        AppendMenuW(popup, MF_OWNERDRAW, id, reinterpret_cast<LPCWSTR>(slot.szText.CStr()));
    LogWriteInt(u"AppendMenu", appended);
    ++added;
  }
  return 1;
}

int CMainFrame::GetDepExeName(tq::Text260& name) {
  name.Clear();
  tq::Text260 driverKey;
  if (!BuildDriverKey(m_szDriverName.View(), driverKey)) {
    return 0;
  }
  const std::u16string value =
      SetupData().GetValueByPrinter(m_szPrinterName.View(), driverKey.View(), tq::kDepExeValue);
  LogWriteStr(u"CMainFrame::GetDepExeName : csValue", value.c_str());
  return tq::CompanionNameOf(value, name);
}

bool CMainFrame::IsEnableInkOrder() {
  tq::Text260 inkOrderKey;
  if (!tq::BuildInkOrderKey(m_szDriverName.View(), inkOrderKey)) {
    return false;
  }
  tq::UniqueKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, tq::AsWide(inkOrderKey.CStr()), 0, KEY_READ, key.Put()) ==
      ERROR_SUCCESS) {
    return true;
  }
  // The driver's add-on may reach a key that a plain open does not.
  HKEY opened = nullptr;
  if (addOn_ != nullptr && AddOnOpenKey(addOn_, inkOrderKey.View(), KEY_READ, &opened) == 0) {
    AddOnCloseKey(addOn_, opened);
    return true;
  }
  return false;
}

bool CMainFrame::IsInkOrderMenu(UINT id, std::u16string_view companionName) {
  tq::Text260 menuKey;
  if (companionName.empty() || !tq::BuildMenuKey(m_szDriverName.View(), menuKey)) {
    return false;
  }
  std::u16string param;
  tq::UniqueKey key;
  // A menu key in the registry holds the entries' parameters in place of the setup data.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, tq::AsWide(menuKey.CStr()), 0, KEY_READ, key.Put()) ==
      ERROR_SUCCESS) {
    param = ReadShortString(key.Get(), tq::ToDecimal(id));
    key.Reset();
  } else {
    param = EntryParameter(id);
    LogWriteStr(u"CMainFrame::IsInkOrderMenu : csValue", param.c_str());
  }
  return tq::IsInkOrderParameter(param, companionName);
}

int CMainFrame::GetDriverUpdateExeName(tq::Text260& name, tq::Text260* folder) {
  name.Clear();
  if (folder != nullptr) {
    folder->Clear();
  }
  tq::Text260 driverKey;
  if (!BuildDriverKey(m_szDriverName.View(), driverKey)) {
    return 0;
  }
  const std::u16string value = SetupData().GetValueByPrinter(
      m_szPrinterName.View(), driverKey.View(), tq::kDriverUpdateValue);
  LogWriteStr(u"CMainFrame::GetDriverUpdateExeName : csValue", value.c_str());
  if (tq::UpdateProgramOf(value, name, folder) == 0) {
    return 0;
  }
  if (folder != nullptr) {
    LogWriteStr(u"CMainFrame::GetDriverUpdateExeName : Path", folder->CStr());
  }
  return 1;
}

bool CMainFrame::IsDriverUpdateMenu(UINT id, std::u16string_view updateName) {
  LogWrite(u"CMainFrame::IsDriverUpdateMenu");
  if (updateName.empty()) {
    return false;
  }
  const std::u16string param = EntryParameter(id);
  LogWriteStr(u"CMainFrame::IsDriverUpdateMenu : csValue", param.c_str());
  return tq::IsDriverUpdateParameter(param, updateName);
}

bool CMainFrame::IsDriverUpdateItem(UINT id) {
  tq::Text260 name;
  tq::Text260 folder;
  return GetDriverUpdateExeName(name, &folder) != 0 && IsDriverUpdateMenu(id, name.View());
}

void CMainFrame::OnMeasureItem(UINT, MEASUREITEMSTRUCT* item) {
  const int slot = item != nullptr ? tq::ExMenuSlotOf(item->itemID, m_nExMenu) : -1;
  if (slot < 0) {
    return;
  }
  tq::MeasureExMenuItem(*item, m_pExMenu[slot].szText.View());
}

void CMainFrame::OnDrawItem(UINT, DRAWITEMSTRUCT* item) {
  const int slot = item != nullptr ? tq::ExMenuSlotOf(item->itemID, m_nExMenu) : -1;
  if (slot < 0) {
    return;
  }
  LogWrite(u"CMainFrame::OnDrawItem ExMenuDrawn");
  const ExMenuItem& entry = m_pExMenu[slot];
  // A drawing asks the setup data afresh whether this is the driver update.
  tq::DrawExMenuItem(*item, entry.hBitmap.Get(), entry.szText.View(),
                     [this, item] { return IsDriverUpdateItem(item->itemID); });
}
