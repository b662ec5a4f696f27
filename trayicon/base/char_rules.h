// The rules for single characters that the whole program shares, inline so that the parser's hot
// loops need no calls: white space as the C library's iswspace counts it in the "C" locale (blank,
// tab, LF, VT, FF, CR), over UTF-16 units and over a file's bytes alike, and letter case folded
// for the ASCII letters only.
#pragma once

#include <cstddef>
#include <string_view>

namespace tq {

// Char is char16_t or a file's char (a byte of 0x80 or more is never white space).
template <typename Char>
constexpr bool IsWhiteSpace(Char c) {
  return c == Char(' ') || (c >= Char('\t') && c <= Char('\r'));
}

// The text without the white space at its ends.
template <typename Char>
constexpr std::basic_string_view<Char> TrimWhiteSpaceOf(std::basic_string_view<Char> text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) {
    ++begin;
  }
  while (end > begin && IsWhiteSpace(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}
constexpr std::u16string_view TrimWhiteSpace(std::u16string_view text) {
  return TrimWhiteSpaceOf(text);
}
constexpr std::string_view TrimWhiteSpace(std::string_view bytes) {
  return TrimWhiteSpaceOf(bytes);
}

constexpr char16_t ToUpperAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

constexpr char16_t ToLowerAscii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

constexpr bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && ToUpperAscii(a[i]) != ToUpperAscii(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace tq
