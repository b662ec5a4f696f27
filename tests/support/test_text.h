// The tests' conversions of text for comparisons and failure messages: UTF-16 to UTF-8, and
// between the program's UTF-16 and the system's wide text.
#pragma once

#include <string>
#include <string_view>

#include "base/text_util.h"

namespace tqtest {

inline std::string U8(std::u16string_view text) {
  return tq::ToUtf8(text);
}

// Unit for unit: on Windows both are UTF-16.
inline std::wstring W(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

inline std::u16string U16(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

inline std::string Narrow(std::wstring_view text) {
  return tq::ToUtf8(U16(text));
}

inline std::string Narrow(std::u16string_view text) {
  return U8(text);
}

}  // namespace tqtest
