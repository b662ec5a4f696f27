// The popup menu that an installed printer's tray instance would show, built as the tray's start-up
// builds it (its resource menu, and its frame's plan of the driver's entries applied by that frame)
// and read back item by item. Nothing is started, written or shown; the frame's window exists only
// for a picture, in which the frame draws its entries.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "frame/main_frame_win.h"
#include "menu/item_layout.h"
#include "menu/menu_plan.h"
#include "platform_win.h"

namespace trayinspect {

enum class MenuItemKind { kText, kSeparator, kOwnerDrawn };

struct MenuItemView {
  MenuItemKind kind = MenuItemKind::kText;
  UINT id = 0;
  // A text item's string; an owner-drawn item's text as its slot holds it and the drawing writes.
  std::u16string text;
  bool isDefault = false;
  bool grayed = false;
  bool checked = false;
  bool submenu = false;
  // The owner-drawn item's picture, when its slot has one.
  std::optional<tq::Extent> picture;
  // Whether the drawing of the item puts the shield over its picture.
  bool shield = false;
};

class PrinterMenu {
 public:
  PrinterMenu() = default;
  PrinterMenu(const PrinterMenu&) = delete;
  PrinterMenu& operator=(const PrinterMenu&) = delete;
  ~PrinterMenu();

  // Builds the menu of PRINTER as the frame's start-up does. False, with WHY, when the tray would
  // show no menu for it.
  bool Build(const std::u16string& printer, std::string& why);
  // Gives the frame a window of its own (not one other instances take for a tray program's), so
  // that the popup can be shown for it; false without one (under Wine: no display).
  bool CreateWindowForPicture();

  const PrinterIdentity& Identity() const { return identity_; }
  // Whether the add-on step of the tray's start-up went on: the driver's add-on module loaded, or
  // the system is one that runs without it.
  bool AddOnStarted() const { return addOnStarted_; }
  // The plan of the driver's entries that the frame applied: their kinds, shields and the ink-order
  // decision.
  const tq::MenuPlan& Plan() const { return plan_; }
  const std::vector<MenuItemView>& Items() const { return items_; }
  HMENU Popup() const { return GetSubMenu(menu_.Get(), 0); }
  HWND Window() const { return frame_ ? frame_->Window() : nullptr; }

 private:
  void ReadItems();
  bool DrawsShield(UINT id, bool hasPicture) const;

  PrinterIdentity identity_;
  tq::AppState state_;
  bool addOnStarted_ = false;
  std::unique_ptr<CMainFrame> frame_;
  tq::UniqueMenu menu_;
  tq::MenuPlan plan_;
  std::vector<MenuItemView> items_;
};

}  // namespace trayinspect
