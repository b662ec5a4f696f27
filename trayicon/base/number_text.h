// Reading a number from text the way the C library's wcstol does with a 32-bit long, so that every
// number the program takes from outside (switch values, setup data, menu descriptions) is read by
// the same rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tq {

// Leading white space (blank, tab, LF, VT, FF, CR), an optional sign, for base 16 an optional "0x"
// or "0X" prefix (taken only when a hexadecimal digit follows), then the digits of BASE (10 or 16)
// up to the first other character. A value out of the 32-bit range is clamped to its limit, as
// wcstol answers LONG_MAX or LONG_MIN. Without digits the value is 0 and nothing is consumed.
// `consumed`, when given, receives the number of characters read (wcstol's end pointer).
std::int32_t ReadLong(std::u16string_view text, int base, std::size_t* consumed = nullptr);

}  // namespace tq
