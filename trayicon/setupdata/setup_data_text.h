// Per-character helpers for the parser's per-line work, inline so that the hot loops need no
// calls. The rules are those of base/text_util.h: white space is blank, tab, LF, VT, FF and CR, and
// only the ASCII letters are folded.
#pragma once

#include <string_view>

namespace setupdata_text {

// The macros that string data may begin with: the driver's directory and the system directory.
inline constexpr std::u16string_view kDriverDirMacro = u"DRIVERDIR";
inline constexpr std::u16string_view kSystemDirMacro = u"SYSTEMDIR";

inline bool IsBlank(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

inline char16_t FoldUpper(char16_t c) {
  return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

inline std::u16string_view Trim(std::u16string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && IsBlank(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

inline bool EqualsFolded(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && FoldUpper(a[i]) != FoldUpper(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace setupdata_text
