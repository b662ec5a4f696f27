// Small helpers over UTF-16 text shared by every part of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/char_rules.h"

namespace tq {

// The text with its ASCII letters in upper case (base/char_rules.h).
std::u16string ToUpperAscii(std::u16string_view text);

bool IsDecimalDigit(char16_t c);

// The value of a hexadecimal digit (0-9, A-F, a-f), or -1 for any other character.
int HexDigitValue(char16_t c);

// "%d" and "%u" formatting.
std::u16string ToDecimal(std::int64_t value);

// ASCII text to UTF-16, for literals built at run time.
std::u16string AsciiToU16(std::string_view text);

// Conversions between UTF-8 (console, files of the tools) and UTF-16. Unpaired surrogates and
// invalid bytes become U+FFFD; nothing is dropped.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace tq
