// The current user's Run key, where a printer's autostart is written as a value named after it.
#pragma once

#include <string>

namespace tqe2e {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run-key value of NAME under HKEY_CURRENT_USER; false when there is none.
bool ReadRunValue(const std::wstring& name, std::wstring& data);

}  // namespace tqe2e
