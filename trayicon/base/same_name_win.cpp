#include "base/same_name_win.h"

#include <windows.h>

#include "base/wide_text_win.h"

namespace tq {

bool SameName(std::u16string_view a, std::u16string_view b) {
  // The comparison refuses a null text, which an empty view may carry.
  if (a.empty() || b.empty()) {
    return a.empty() && b.empty();
  }
  return CompareStringOrdinal(AsWide(a.data()), static_cast<int>(a.size()), AsWide(b.data()),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace tq
