// trayinspect menu PRINTER: the popup menu that printer's tray instance would show, item by item
// (identifier, text, picture, separators, the shield, the ink-order entry), built and drawn by the
// tray's own frame; with --picture FILE, a PNG of the menu as the system shows it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/text_util.h"
#include "command.h"
#include "json_writer.h"
#include "base/registry_paths.h"
#include "menu_picture_win.h"
#include "printer_menu_win.h"

namespace trayinspect {
namespace {

// Shared by the command's registration and the usage errors in RunMenu, so the two show the same
// syntax.
constexpr char kUsage[] = "PRINTER [--picture FILE] [--json]";

std::string Quoted(std::u16string_view text) {
  return "\"" + tq::ToUtf8(text) + "\"";
}

// These words go into both the text report and the JSON "kind" member, so changing one changes
// both formats. The switch has no default label, which lets a compiler with switch warnings point
// here when a kind is added.
const char* KindName(MenuItemKind kind) {
  switch (kind) {
    case MenuItemKind::kSeparator:
      return "separator";
    case MenuItemKind::kOwnerDrawn:
      return "ownerdraw";
    case MenuItemKind::kText:
      break;
  }
  return "text";
}

// The root name is put in front for display only; BuildInkOrderKey makes the path below it from
// the driver name. The result is empty when that path cannot be built.
std::u16string InkOrderKeyOf(const PrinterMenu& menu) {
  tq::Text260 key;
  return tq::BuildInkOrderKey(menu.Identity().driver, key) ? u"HKEY_LOCAL_MACHINE\\" + key.Str()
                                                           : std::u16string();
}

// "  923  ownerdraw  "Driver Update"  picture 16x16, shield"
std::string ItemLine(const MenuItemView& item) {
  // Only the number and the kind go through this buffer. A ten-digit identifier gives 2+10+2+9+2 =
  // 25 characters plus the terminator, which fits in 32. The item's text has no such limit and is
  // appended to a std::string instead.
  char head[32];
  if (item.kind == MenuItemKind::kSeparator) {
    std::snprintf(head, sizeof head, "  %5s  %s", "", KindName(item.kind));
    return head;
  }
  // Nine columns is the length of "ownerdraw" and "separator", so the quoted texts line up
  // whatever the kind.
  std::snprintf(head, sizeof head, "  %5u  %-9s  ", item.id, KindName(item.kind));
  std::string line = head + Quoted(item.text);
  std::vector<std::string> marks;
  if (item.kind == MenuItemKind::kOwnerDrawn) {
    marks.push_back(item.picture ? "picture " + std::to_string(item.picture->width) + "x" +
                                       std::to_string(item.picture->height)
                                 : "no picture");
  }
  // Only the first entry spells out std::pair: it fixes the list's element type and the others
  // convert to it. The list's order is the order of the printed marks, after any picture mark, as
  // in "picture 16x16, shield".
  for (const auto& [set, name] : {std::pair{item.shield, "shield"},
                                  {item.isDefault, "default"},
                                  {item.grayed, "grayed"},
                                  {item.checked, "checked"},
                                  {item.submenu, "submenu"}}) {
    if (set) {
      marks.emplace_back(name);
    }
  }
  // An item without marks gets no trailing blanks; its line ends at the closing quote of the text.
  for (std::size_t i = 0; i < marks.size(); ++i) {
    line += (i == 0 ? "  " : ", ") + marks[i];
  }
  return line;
}

// Words the decision already held in the menu's plan and does not look at the registry itself, so
// the line agrees with the menu that was built.
std::string InkOrderLine(const PrinterMenu& menu) {
  const tq::InkOrderDecision& ink = menu.Plan().inkOrder;
  const std::string key = tq::ToUtf8(InkOrderKeyOf(menu));
  const std::string head = "ink-order entry " + std::to_string(ink.id) + ": ";
  switch (ink.reason) {
    // Neither case has an entry to name, so both leave the switch for the closing sentence, which
    // carries no identifier.
    case tq::InkOrderReason::kNoCompanion:
    case tq::InkOrderReason::kNoEntryNamesIt:
      break;
    case tq::InkOrderReason::kKeyExists:
      return head + "shown, the key " + key + " exists";
    case tq::InkOrderReason::kKeyMissing:
      return head + "hidden while the key " + key + " is missing";
    case tq::InkOrderReason::kKeyNotAsked:
      return head + "shown, the key " + key + " was not asked";
  }
  return "ink-order entry: none (no entry names the companion program of \"DepExe\" and "
         "\"MENU\")";
}

// A null picture means none was asked for, and pictureFile is then not read.
std::string Text(const PrinterMenu& menu, const MenuPicture* picture,
                 const std::u16string& pictureFile) {
  const PrinterIdentity& who = menu.Identity();
  // Separators are also part of the item total: "13 items, 3 separators" means ten other items.
  std::size_t separators = 0;
  for (const MenuItemView& item : menu.Items()) {
    separators += item.kind == MenuItemKind::kSeparator ? 1 : 0;
  }
  std::string out = "menu of " + Quoted(who.printer) + " (driver " + Quoted(who.driver) +
                    ", port " + Quoted(who.port) + ", model " + Quoted(who.model) +
                    "): " + std::to_string(menu.Items().size()) + " items, " +
                    std::to_string(separators) + " separators\n";
  for (const MenuItemView& item : menu.Items()) {
    out += ItemLine(item) + "\n";
  }
  out += InkOrderLine(menu) + "\n";
  // The menu can be built even though the tray itself would not start, so this is a note in a
  // successful report and not a failure.
  if (!menu.AddOnStarted()) {
    out +=
        "the driver's add-on module does not load: the tray does not start on this system "
        "(trayinspect check says why)\n";
  }
  if (picture != nullptr) {
    out += "picture: " + tq::ToUtf8(pictureFile) + ", " + std::to_string(picture->image.width) +
           "x" + std::to_string(picture->image.height) + " pixels\n";
  }
  return out;
}

std::string Json(const PrinterMenu& menu, const MenuPicture* picture,
                 const std::u16string& pictureFile) {
  const PrinterIdentity& who = menu.Identity();
  JsonWriter json;
  json.BeginObject();
  json.Field("printer", who.printer);
  json.Field("driver", who.driver);
  json.Field("port", who.port);
  json.Field("model", who.model);
  json.Key("addOnStarted");
  json.Bool(menu.AddOnStarted());
  json.Key("items");
  json.BeginArray();
  for (std::size_t i = 0; i < menu.Items().size(); ++i) {
    const MenuItemView& item = menu.Items()[i];
    json.BeginObject();
    // The index counts separators too, so it is the item's place in the menu and not its rank
    // among the entries with text.
    json.Field("position", static_cast<std::int64_t>(i));
    json.Field("id", item.id);
    json.Key("kind");
    json.String(tq::FromUtf8(KindName(item.kind)));
    // A separator has no text or state members, so a reader of the JSON must look at "kind" first.
    if (item.kind != MenuItemKind::kSeparator) {
      json.Field("text", item.text);
      for (const auto& [name, set] : {std::pair{"default", item.isDefault},
                                      {"grayed", item.grayed},
                                      {"checked", item.checked},
                                      {"submenu", item.submenu}}) {
        json.Key(name);
        json.Bool(set);
      }
    }
    if (item.kind == MenuItemKind::kOwnerDrawn) {
      json.Key("picture");
      // Null means an owner-drawn item without a picture; for other kinds the member is absent.
      if (item.picture) {
        json.BeginObject();
        json.Field("width", item.picture->width);
        json.Field("height", item.picture->height);
        json.EndObject();
      } else {
        json.Null();
      }
      json.Key("shield");
      json.Bool(item.shield);
    }
    // places runs parallel to Items(), so the same index serves both. An item beyond its end is
    // reported without a place.
    if (picture != nullptr && i < picture->places.size()) {
      const RECT& place = picture->places[i];
      json.Key("place");
      json.BeginArray();
      for (const LONG side : {place.left, place.top, place.right, place.bottom}) {
        json.Number(side);
      }
      json.EndArray();
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("inkOrder");
  const tq::InkOrderDecision& ink = menu.Plan().inkOrder;
  // Identifier 0 stands for no ink-order entry.
  if (ink.id == 0) {
    json.Null();
  } else {
    json.BeginObject();
    json.Field("id", ink.id);
    json.Key("shown");
    json.Bool(!ink.Hides());
    json.Field("key", InkOrderKeyOf(menu));
    json.EndObject();
  }
  // This top-level member describes the PNG file, unlike the "picture" inside an item, which gives
  // the size of that item's bitmap.
  if (picture != nullptr) {
    json.Key("picture");
    json.BeginObject();
    json.Field("file", pictureFile);
    json.Field("width", picture->image.width);
    json.Field("height", picture->image.height);
    json.EndObject();
  }
  json.EndObject();
  return json.Text() + "\n";
}

// Replaces an existing file. A failed open or write leaves the stream in a failed state, and
// flushing before the test brings out errors in data still buffered.
bool WriteFile(const std::u16string& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

int RunMenu(const std::vector<std::string>& args) {
  std::u16string printer;
  std::u16string pictureFile;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // When --picture comes last or before an empty argument, its branch does not match and the
    // next one rejects it like an unknown option.
    if (arg == "--json") {
      json = true;
    } else if (arg == "--picture" && i + 1 < args.size() && !args[i + 1].empty()) {
      pictureFile = tq::FromUtf8(args[++i]);
    } else if (arg.rfind("--", 0) == 0 || !printer.empty() || arg.empty()) {
      return Fail("unexpected argument \"" + arg + "\"; usage: trayinspect menu " + kUsage);
    } else {
      printer = tq::FromUtf8(arg);
    }
  }
  if (printer.empty()) {
    return Fail(std::string("usage: trayinspect menu ") + kUsage);
  }

  PrinterMenu menu;
  std::string why;
  if (!menu.Build(printer, why)) {
    return Fail("no menu: " + why);
  }
  MenuPicture picture;
  const bool withPicture = !pictureFile.empty();
  if (withPicture) {
    // Only the picture needs a window, so the plain report also works without a display. The
    // window must exist before TakeMenuPicture uses it.
    if (!menu.CreateWindowForPicture()) {
      return Fail("no picture: no window could be made (under Wine, a display is needed)");
    }
    if (!TakeMenuPicture(menu.Window(), menu.Popup(), picture)) {
      return Fail("no picture: the menu did not come up on the screen");
    }
    // The file is written before the report is printed, so a report that names a picture follows a
    // successful write.
    if (!WriteFile(pictureFile, EncodePng(picture.image))) {
      return Fail("no picture: cannot write \"" + tq::ToUtf8(pictureFile) + "\"");
    }
  }
  const MenuPicture* taken = withPicture ? &picture : nullptr;
  const std::string out = json ? Json(menu, taken, pictureFile) : Text(menu, taken, pictureFile);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace

TRAYINSPECT_COMMAND("menu", kUsage, RunMenu);

}  // namespace trayinspect
