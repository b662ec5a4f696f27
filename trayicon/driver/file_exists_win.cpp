#include "driver/file_exists_win.h"

#include <windows.h>

#include <string>

#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"

bool IsFileExist(std::u16string_view path) {
  // An empty path, or one with an embedded NUL, would search for something other than the path.
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) {
    return false;
  }
  const std::u16string terminated(path);
  WIN32_FIND_DATAW found;
  tq::UniqueFind search(FindFirstFileW(tq::AsWide(terminated), &found));
  return static_cast<bool>(search);
}
