// How the end-to-end helpers report what went wrong.
#pragma once

#include <windows.h>

#include <string>

namespace tqe2e {

// MESSAGE in ERROR, with the system's error CODE when there is one; always false, for the helper to
// return.
inline bool Failed(std::wstring& error, const std::wstring& message, DWORD code = GetLastError()) {
  error = message;
  if (code != 0) {
    error += L" (error " + std::to_wstring(code) + L")";
  }
  return false;
}

}  // namespace tqe2e
