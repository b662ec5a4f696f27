/*
 * Sizes the string by a first call, which counts the terminator, and fills it by a second.
 */
#include "base/temp_folder_win.h"

#include <windows.h>

#include "base/wide_text_win.h"

namespace tq {

std::u16string TempFolder() {
  const DWORD needed = GetTempPathW(0, nullptr);
  if (needed == 0) {
    return {};
  }
  std::u16string folder(needed, u'\0');
  const DWORD length = GetTempPathW(needed, AsWide(folder.data()));
  // The path may have grown between the calls.
  if (length == 0 || length >= needed) {
    return {};
  }
  folder.resize(length);
  return folder;
}

}  // namespace tq
