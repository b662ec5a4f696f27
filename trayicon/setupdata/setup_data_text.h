// Per-character helpers for the parser's per-line work, inline so that the hot loops need no
// calls: how a file's byte reads as a character, and the split of a value into its fields. White
// space and letter case are the program's own rules (base/char_rules.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "base/char_rules.h"

namespace setupdata_text {

// The macros that string data may begin with: the driver's directory and the system directory.
inline constexpr std::u16string_view kDriverDirMacro = u"DRIVERDIR";
inline constexpr std::u16string_view kSystemDirMacro = u"SYSTEMDIR";

// Bytes 0x80 to 0x9F as the Western Windows code page reads them; the five bytes it leaves
// undefined keep their own value. Every other byte is the character of the same value (the code
// page agrees with Latin-1 there).
inline constexpr char16_t kHighControlBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character that one byte of a setup-data file reads as. A byte below 0x80 is the ASCII
// character of its value and no other byte reads as an ASCII character.
inline char16_t DecodeByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80 && byte < 0xA0) {
    return kHighControlBlock[byte - 0x80];
  }
  return byte;
}

// Whether `bytes` read as `text`, ASCII letters compared without regard to case.
inline bool EqualsFoldedBytes(std::string_view bytes, std::u16string_view text) {
  if (bytes.size() != text.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = DecodeByte(bytes[i]);
    if (c != text[i] && tq::ToUpperAscii(c) != tq::ToUpperAscii(text[i])) {
      return false;
    }
  }
  return true;
}

// The boundaries of a value's fields, over bytes or UTF-16 units alike: a field that opens with a
// double quote runs to its partner first, so that a comma inside does not end it; any field ends at
// the next comma. A field without a comma after it, or opening with an unmatched quote (which makes
// it empty), is the last. `paired` tells that the field holds a pair of double quotes, and so
// reads differently once the pairs are turned into single quotes.
template <typename Char>
class FieldSplitter {
 public:
  explicit FieldSplitter(std::basic_string_view<Char> value) : value_(value) {}

  bool Next(std::basic_string_view<Char>& field, bool& paired) {
    field = {};
    paired = false;
    if (done_) {
      return false;
    }
    const std::size_t size = value_.size();
    const std::size_t start = position_;
    std::size_t at = start;
    if (at < size && value_[at] == Char('"')) {
      ++at;
      while (at < size && value_[at] != Char('"')) {
        ++at;
      }
      if (at == size) {
        done_ = true;
        return true;
      }
      paired = at == start + 1;
      ++at;
    }
    while (at < size && value_[at] != Char(',')) {
      if (value_[at] == Char('"') && at > start && value_[at - 1] == Char('"')) {
        paired = true;
      }
      ++at;
    }
    field = value_.substr(start, at - start);
    if (at == size) {
      done_ = true;
    } else {
      position_ = at + 1;
    }
    return true;
  }

 private:
  std::basic_string_view<Char> value_;
  std::size_t position_ = 0;
  bool done_ = false;
};

}  // namespace setupdata_text
