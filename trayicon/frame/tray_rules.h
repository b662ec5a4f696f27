// The frame's decisions that do not need the system: what a mouse message on the tray icon leads
// to, which handlers a menu command reaches, and which of the three icons a setting shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/menu_ids.h"

namespace tq {

// Mouse messages the shell reports for the icon (the callback's lParam).
inline constexpr std::int64_t kTrayLeftDoubleClick = 515;  // WM_LBUTTONDBLCLK
inline constexpr std::int64_t kTrayRightButtonDown = 516;  // WM_RBUTTONDOWN

// What a click may ask, in the order the rule asks it.
class TrayClickChecks {
 public:
  virtual ~TrayClickChecks() = default;
  // True when the printer exists; a printer that is gone has had its registrations removed.
  virtual bool CheckPresence() = 0;
  // False while the spooler has not answered a check in time (its question still runs): what a
  // click opens asks the spooler again and would wait for it.
  virtual bool SpoolerAnswers() = 0;
  // Brings the frame's window to the foreground, where the keys of a right click are read.
  virtual void TakeForeground() = 0;
  // Asked only when a right click is answered, after TakeForeground: true when Ctrl, Shift and
  // Space are all held.
  virtual bool CloseKeysHeld() = 0;
};

enum class TrayAction {
  kNone,
  kStatusWindow,      // open the printer's status window
  kClosePrinterGone,  // the printer was deleted: close the instance
  kCloseByKeys,       // Ctrl+Shift+Space with a right click: close the instance
  kPopupMenu,         // show the popup menu at the cursor
  kNoAnswer,          // the spooler does not answer: nothing is opened
};

// A double click opens the status window and a right click the menu, each only while the printer
// exists (not asked when the instance was started to install the icon); otherwise the instance
// closes. A right click with Ctrl, Shift and Space held closes it instead of showing the menu.
// While the spooler does not answer, neither the status window nor the menu is opened.
TrayAction DecideTrayClick(std::int64_t mouseMessage, bool iconInstall, TrayClickChecks& checks);

// The tray handler's result: 1 when it closes the instance because the printer is gone, else 0.
int TrayNotifyResult(TrayAction action);

// The handlers a WM_COMMAND identifier reaches: 900 the status window, 901 the preferences, and
// independently of those 920 to 999 the driver's extra entries.
struct CommandRoute {
  bool statusWindow = false;
  bool preferences = false;
  bool extraEntry = false;
};
CommandRoute RouteCommand(std::uint32_t commandId);

// The icon shown for a "TrayIconSelected" value: 0, 1 and 2 as they are, anything else the first.
int TrayIconSlot(std::int32_t selected);

// The icon's tooltip for NAME (the printer's, or the port's) in a record holding CAPACITY code
// units with the terminator: NAME when it fits, else cut to end in "..." within it, never inside a
// character of two code units. A long name is no reason to show no icon.
std::u16string TrayTipOf(std::u16string_view name, std::size_t capacity);

// The waits before the icon is offered again to a notification area that refused it (busy at
// logon, or not there yet): growing, about two minutes in all. After them the icon comes back when
// the notification area says it is there ("TaskbarCreated").
inline constexpr std::uint32_t kIconAddRetryWaitsMs[] = {1000,  2000,  4000, 8000,
                                                         15000, 30000, 60000};

}  // namespace tq
