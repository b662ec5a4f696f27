/*
 * Cuts a path at its last separator; the result is a view into the caller's text and must not
 * outlive it.
 */
#include "base/path_text.h"

namespace tq {

std::optional<std::u16string_view> DirectoryOf(std::u16string_view path, char16_t separator) {
  const std::size_t last = path.rfind(separator);
  if (last == std::u16string_view::npos) {
    return std::nullopt;
  }
  return path.substr(0, last);
}

}  // namespace tq
