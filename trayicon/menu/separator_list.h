// The "Separators" value of a driver's menu: up to 79 item ordinals separated by commas. Ordinal n
// puts a separator before the n-th extra item that is actually added (items left out do not
// count). The ordinals are used in the order written, each once: a field that is not a number,
// zero, or a smaller ordinal after a larger one blocks every ordinal after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/menu_ids.h"

namespace tq {

enum class SeparatorParse {
  kTooLong,  // the menu build stops: no extra items at all
  kParsed,
};

class SeparatorList {
 public:
  // One ordinal for each extra item there can be.
  static constexpr std::size_t kMaxOrdinals = kExMenuCount;

  // Splits the value at commas and reads each of the first 79 fields as a signed 32-bit decimal
  // number in the way of wcstol. A field without digits gives 0, and so does a number at either
  // limit of the range (an overflow). Fields keep their places whether or not they read; the
  // places after the last field are 0. A non-empty value of 260 characters or more does not fit
  // the menu's text buffer: kTooLong, and the list is left empty.
  SeparatorParse Parse(std::u16string_view value);

  // Asked before each item that is added, with the number of items added so far: true when the
  // next ordinal of the list is that number plus one, which then counts as used.
  bool TakeSeparatorBefore(std::size_t itemsAdded);

  const std::array<std::int32_t, kMaxOrdinals>& Ordinals() const { return ordinals_; }
  // How many ordinals have placed a separator so far; the next one waits in Ordinals()[Used()].
  std::size_t Used() const { return next_; }
  // How many fields the value has, also those past the 79 that are read (0 for an empty value).
  std::size_t FieldCount() const { return fieldCount_; }

 private:
  std::array<std::int32_t, kMaxOrdinals> ordinals_{};
  std::size_t next_ = 0;
  std::size_t fieldCount_ = 0;
};

}  // namespace tq
