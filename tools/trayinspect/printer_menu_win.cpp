#include "printer_menu_win.h"

#include "app/start_addon_win.h"
#include "base/printer_key.h"
#include "base/start_retry_win.h"
#include "base/system_info_win.h"
#include "base/text_util.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "frame/driver_modules_win.h"
#include "menu/tray_menu_win.h"
#include "driver/profile_locations.h"
#include "setupdata/spooler_driver_info_win.h"

namespace trayinspect {
namespace {

// The frame's window for a picture: not the tray program's class and title, so that no instance
// starting meanwhile takes it for one of its own.
constexpr wchar_t kWindowClass[] = L"TrayInspectMenuWClass";
constexpr wchar_t kWindowTitle[] = L"trayinspect menu";

}  // namespace

PrinterMenu::~PrinterMenu() {
  // The frame goes first: it may use the add-on to the last.
  frame_.reset();
  tq::ReleaseAppState(state_);
}

bool PrinterMenu::Build(const std::u16string& printer, std::string& why) {
  identity_ = IdentityOf(printer);
  if (identity_.driver.empty()) {
    why = "the spooler knows no printer \"" + tq::ToUtf8(printer) + "\" with a driver";
    return false;
  }
  // The add-on as the application's start-up loads it; the ink-order test may open its key
  // through it.
  tq::SleepingPause pause;
  addOnStarted_ = StartAddOn(identity_.driver, tq::CurrentSystemInfo(), state_, pause) != 0;
  const CAddOn* addOn = state_.addOnActive != 0 ? state_.addOn.Get() : nullptr;
  frame_ = std::make_unique<CMainFrame>(tq::FrameServices{
      PlatformProfileSources(), addOn, &tq::CurrentSystemInfo(), &tq::SpoolerDriverInfo()});
  if (!frame_->SetPrinter(identity_.printer, identity_.port, identity_.model, identity_.driver)) {
    why = "a name of the printer's identity does not fit 260 characters: the tray does not start";
    return false;
  }

  // The modules and the menu as the start-up takes them; the modules go once the menu is built.
  tq::Text260 resources;
  if (GetResDllPath(PlatformProfileSources(), identity_.driver, identity_.model, printer,
                    resources) == 0) {
    why = "the tray finds no resource module for this printer (trayinspect check says why)";
    return false;
  }
  tq::DriverModules modules;
  if (!tq::LoadDriverModules(PlatformProfileSources(), identity_.driver, identity_.model, printer,
                             resources.View(), modules)) {
    why = "the resource module \"" + tq::ToUtf8(resources.View()) +
          "\" does not load: the tray shows \"no file\" and does not start";
    return false;
  }
  menu_ = tq::LoadTrayMenu(modules.Resources(),
                           tq::PrinterKeyOf(identity_.printer, identity_.port).name);
  if (!menu_) {
    why = "the resource module \"" + tq::ToUtf8(resources.View()) +
          "\" has no menu 801: the tray shows its icon without a menu";
    return false;
  }
  // Whether every entry was appended or not, the menu shows what was.
  frame_->AddExMenu(Popup(), modules);
  plan_ = frame_->PlanExMenu(modules);
  modules.Release();
  ReadItems();
  return true;
}

bool PrinterMenu::CreateWindowForPicture() {
  return frame_->Create(kWindowClass, kWindowTitle, tq::kFrameStyle, GetModuleHandleW(nullptr)) !=
         0;
}

void PrinterMenu::ReadItems() {
  items_.clear();
  const HMENU popup = Popup();
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
    if (!GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &info)) {
      continue;
    }
    MenuItemView item;
    item.id = info.wID;
    item.isDefault = (info.fState & MFS_DEFAULT) != 0;
    item.grayed = (info.fState & MFS_GRAYED) != 0;
    item.checked = (info.fState & MFS_CHECKED) != 0;
    item.submenu = info.hSubMenu != nullptr;
    const int slot = tq::ExMenuSlotOf(info.wID);
    if ((info.fType & MFT_SEPARATOR) != 0) {
      item.kind = MenuItemKind::kSeparator;
    } else if ((info.fType & MFT_OWNERDRAW) != 0 && slot >= 0) {
      item.kind = MenuItemKind::kOwnerDrawn;
      const ExMenuItem& entry = frame_->ExMenu()[static_cast<std::size_t>(slot)];
      item.text = entry.szText.Str();
      BITMAP bitmap = {};
      if (entry.hBitmap && GetObjectW(entry.hBitmap.Get(), sizeof bitmap, &bitmap) != 0) {
        item.picture = tq::Extent{bitmap.bmWidth, bitmap.bmHeight};
      }
      item.shield = DrawsShield(info.wID, item.picture.has_value());
    } else {
      wchar_t text[tq::Text260::kCapacity] = {};
      GetMenuStringW(popup, static_cast<UINT>(i), text, static_cast<int>(tq::Text260::kCapacity),
                     MF_BYPOSITION);
      item.text = tq::AsU16View(text);
    }
    items_.push_back(std::move(item));
  }
}

bool PrinterMenu::DrawsShield(UINT id, bool hasPicture) const {
  // The drawing puts the shield over a picture only.
  for (const tq::PlannedEntry& entry : plan_.entries) {
    if (entry.id == id) {
      return entry.shield && hasPicture;
    }
  }
  return false;
}

}  // namespace trayinspect
