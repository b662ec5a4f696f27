/*
 * Hashes a printer key into a 64-bit number and keeps it as a property on the window, so that a
 * window can be matched to a printer by comparing numbers. Marking and checking both go through
 * ServedPrinterMark, so they fold case and hash alike.
 */
#include "frame/served_printer_win.h"

#include <string>

#include "base/wide_text_win.h"
#include "frame/instance_table_win.h"

namespace tq {
namespace {

constexpr wchar_t kMarkProperty[] = L"TQTrayServedPrinter";

}  // namespace

std::uint64_t ServedPrinterMark(std::u16string_view printerKey) {
  // Upper case without a language's rules, as the ordinal comparison ignoring case takes it.
  std::u16string upper(printerKey);
  // An empty key skips the mapping, which rejects a length of 0; its mark is the bare starting
  // value.
  if (!upper.empty()) {
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, AsWide(printerKey.data()),
                  static_cast<int>(printerKey.size()), AsWide(upper.data()),
                  static_cast<int>(upper.size()), nullptr, nullptr, 0);
  }
  // FNV-1a over the code units.
  std::uint64_t mark = 14695981039346656037ull;
  for (char16_t unit : upper) {
    mark = (mark ^ unit) * 1099511628211ull;
  }
  // 0 is left to mean no mark, as GetPropW returns null for a window without the property.
  return mark != 0 ? mark : 1;
}

bool MarkServedPrinter(HWND window, std::u16string_view printerKey) {
  const auto mark = static_cast<std::uintptr_t>(ServedPrinterMark(printerKey));
  return SetPropW(window, kMarkProperty, reinterpret_cast<HANDLE>(mark)) != FALSE;
}

void UnmarkServedPrinter(HWND window) {
  RemovePropW(window, kMarkProperty);
}

bool ServesPrinter(HWND window, std::u16string_view printerKey) {
  if (!IsFrameWindow(window)) {
    return false;
  }
  const auto mark = reinterpret_cast<std::uintptr_t>(GetPropW(window, kMarkProperty));
  return mark != 0 && mark == static_cast<std::uintptr_t>(ServedPrinterMark(printerKey));
}

}  // namespace tq
