/*
 * Parse turns the comma-separated text into a fixed array of ordinals and resets the position, and
 * TakeSeparatorBefore then walks that array while the menu is built. The position moves only on a
 * match, so an ordinal that cannot match holds back those after it.
 */
#include "menu/separator_list.h"

#include <algorithm>
#include <limits>

#include "base/fixed_text.h"
#include "base/number_text.h"

namespace tq {

SeparatorParse SeparatorList::Parse(std::u16string_view value) {
  // Cleared before the length check, so a refused value leaves no ordinals from an earlier Parse.
  ordinals_.fill(0);
  next_ = 0;
  fieldCount_ = 0;
  if (value.size() > Text260::kMaxLength) {
    return SeparatorParse::kTooLong;
  }
  if (value.empty()) {
    return SeparatorParse::kParsed;
  }
  fieldCount_ = static_cast<std::size_t>(std::count(value.begin(), value.end(), u',')) + 1;
  std::size_t start = 0;
  for (std::size_t field = 0; field < kMaxOrdinals; ++field) {
    const std::size_t comma = value.find(u',', start);
    // In the last field comma is npos; the huge count that results is cut by substr to the rest of
    // the text.
    const std::int32_t number = ReadLong(value.substr(start, comma - start), 10);
    // wcstol answers its limits on overflow; such a field places nothing.
    const bool overflowed = number == std::numeric_limits<std::int32_t>::max() ||
                            number == std::numeric_limits<std::int32_t>::min();
    ordinals_[field] = overflowed ? 0 : number;
    if (comma == std::u16string_view::npos) {
      break;
    }
    start = comma + 1;
  }
  return SeparatorParse::kParsed;
}

bool SeparatorList::TakeSeparatorBefore(std::size_t itemsAdded) {
  // The bound is tested first, as next_ may equal kMaxOrdinals. With "2,4", itemsAdded 1 matches
  // the 2, and then 3 matches the 4.
  if (next_ >= kMaxOrdinals || ordinals_[next_] <= 0 ||
      static_cast<std::size_t>(ordinals_[next_]) != itemsAdded + 1) {
    return false;
  }
  ++next_;
  return true;
}

}  // namespace tq
