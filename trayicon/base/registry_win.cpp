#include "base/registry_win.h"

#include "base/fixed_text.h"
#include "base/wide_text_win.h"

namespace tq {

bool ListSubKeys(HKEY key, std::vector<std::u16string>& names) {
  names.clear();
  bool complete = true;
  for (DWORD index = 0;; ++index) {
    wchar_t name[kTextCapacity] = {};
    DWORD length = kTextCapacity;
    const LONG status =
        RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) {
      return complete;
    }
    if (status == ERROR_MORE_DATA) {
      complete = false;  // longer than any key path may be
      continue;
    }
    if (status != ERROR_SUCCESS || length == 0) {
      return false;
    }
    names.emplace_back(AsU16(name), length);
  }
}

}  // namespace tq
