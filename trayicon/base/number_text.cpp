/*
 * Reads a 32-bit number in one pass over the text: white space, sign, prefix, digits. The
 * magnitude is gathered in 64 bits without the sign and clamped at the end.
 */
#include "base/number_text.h"

#include <limits>

#include "base/text_util.h"

namespace tq {

std::int32_t ReadLong(std::u16string_view text, int base, std::size_t* consumed) {
  std::size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i])) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // In "0xG" the prefix is not taken: the "0" is read as the number and reading stops at the "x".
  if (base == 16 && i + 2 < text.size() && text[i] == u'0' &&
      (text[i + 1] == u'x' || text[i + 1] == u'X') && HexDigitValue(text[i + 2]) >= 0) {
    i += 2;
  }
  // 2^31, the magnitude of the smallest value; it is one more than the largest positive value,
  // hence the 64-bit type.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  const std::size_t digitsStart = i;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigitValue(text[i]);
    if (digit < 0 || digit >= base) {
      break;
    }
    // Beyond the limit the exact value no longer matters: it is clamped below.
    if (magnitude <= kLimit) {
      magnitude = magnitude * base + digit;
    }
  }
  if (consumed != nullptr) {
    *consumed = i == digitsStart ? 0 : i;
  }
  if (negative) {
    return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min()
                               : static_cast<std::int32_t>(-magnitude);
  }
  return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::max()
                             : static_cast<std::int32_t>(magnitude);
}

}  // namespace tq
