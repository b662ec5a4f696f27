/*
 * Reads one string value of the current user's Run key through a buffer of 1024 characters; a
 * value that is missing, too long or of another type gives false and leaves DATA unchanged.
 */
#include "e2e_run_key_win.h"

#include <windows.h>

namespace tqe2e {

bool ReadRunValue(const std::wstring& name, std::wstring& data) {
  wchar_t buffer[1024] = {};
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer,
                   &size) != ERROR_SUCCESS) {
    return false;
  }
  data = buffer;
  return true;
}

}  // namespace tqe2e
