// Any bytes, as UTF-16 code units, as a menu's "Separators" value: parsed, then used for a menu of
// 79 items. Stops at any broken promise of the list.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "menu/separator_list.h"

namespace {

void Require(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string value;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    value.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }

  tq::SeparatorList list;
  const tq::SeparatorParse result = list.Parse(value);
  Require(result ==
          (value.size() < 260 ? tq::SeparatorParse::kParsed : tq::SeparatorParse::kTooLong));

  std::size_t fields = 1;
  for (char16_t c : value) {
    fields += c == u',' ? 1 : 0;
  }
  const auto& ordinals = list.Ordinals();
  for (std::size_t i = 0; i < ordinals.size(); ++i) {
    // Overflows leave 0; places after the last field, and every place of a refused value, too.
    Require(ordinals[i] != std::numeric_limits<std::int32_t>::max() &&
            ordinals[i] != std::numeric_limits<std::int32_t>::min());
    Require(ordinals[i] == 0 || (result == tq::SeparatorParse::kParsed && i < fields));
  }

  // A separator is taken exactly where the next unused ordinal asks for it, each ordinal once.
  std::size_t used = 0;
  for (std::size_t added = 0; added < tq::SeparatorList::kMaxOrdinals; ++added) {
    const bool expected = used < ordinals.size() && ordinals[used] > 0 &&
                          static_cast<std::size_t>(ordinals[used]) == added + 1;
    Require(list.TakeSeparatorBefore(added) == expected);
    used += expected ? 1 : 0;
  }
  return 0;
}
