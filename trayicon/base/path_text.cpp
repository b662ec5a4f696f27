#include "base/path_text.h"

namespace tq {

std::optional<std::u16string_view> DirectoryOf(std::u16string_view path, char16_t separator) {
  const std::size_t last = path.rfind(separator);
  if (last == std::u16string_view::npos) {
    return std::nullopt;
  }
  return path.substr(0, last);
}

namespace {

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

bool IsDriveLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

bool IsAbsolutePath(std::u16string_view path) {
  if (path.find(u'\0') != std::u16string_view::npos) {
    return false;
  }
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == u':' && IsSeparator(path[2])) {
    return true;
  }
  return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
}

}  // namespace tq
