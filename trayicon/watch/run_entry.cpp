/*
 * Decides from text alone which command file a Run value names and whether that file belongs to a
 * printer, without touching registry or disk. The caller supplies the name comparison.
 */
#include "watch/run_entry.h"

#include "base/fixed_text.h"
#include "base/path_text.h"
#include "base/printer_key.h"
#include "base/switch_scan.h"
#include "base/text_util.h"

namespace tq {

std::u16string CommandFileOfRunValue(std::u16string_view data) {
  Text260 file;
  FindSwitchValue(data, u"FU", file);
  return file.Str();
}

bool IsFileDirectlyIn(std::u16string_view path, std::u16string_view folder, NameComparison same) {
  while (!folder.empty() && folder.back() == u'\\') {
    folder.remove_suffix(1);
  }
  const std::optional<std::u16string_view> directory = DirectoryOf(path);
  // The size test refuses a path with no file name after the folder: "C:\T\" has 5 characters, not
  // more than 4 + 1.
  return !folder.empty() && IsAbsolutePath(path) && directory.has_value() &&
         path.size() > directory->size() + 1 && same(*directory, folder);
}

bool CommandFileNamesPrinter(std::u16string_view text, std::u16string_view entryName,
                             NameComparison same) {
  Text260 name;
  Text260 value;
  std::u16string printer;
  std::u16string port;
  for (int index = 0; FindSwitch(text, index, name, value) != -1; ++index) {
    if (EqualsIgnoreAsciiCase(name.View(), u"P")) {
      printer = value.Str();
    } else if (EqualsIgnoreAsciiCase(name.View(), u"O")) {
      port = value.Str();
    }
  }
  // The port becomes the key only when no printer name was given.
  const std::u16string_view key = PrinterKeyOf(printer, port).name;
  return !key.empty() && same(key, entryName);
}

}  // namespace tq
