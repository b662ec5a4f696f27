// What a test program was started for: ctest runs some programs again in Wine sessions whose
// display is at another DPI or in another colour scheme (tq_add_session_test), and names them in
// TQ_EXPECT_DPI and TQ_EXPECT_SCHEME, so that a run can tell a session that is not so.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace tqtest {

// The DPI of the run, 0 when it is not set.
inline std::uint32_t ExpectedDpi() {
  wchar_t value[16] = {};
  if (GetEnvironmentVariableW(L"TQ_EXPECT_DPI", value, 16) == 0) {
    return 0;
  }
  return static_cast<std::uint32_t>(std::wcstoul(value, nullptr, 10));
}

// The colour scheme of the run, empty when it is not set.
inline std::wstring ExpectedScheme() {
  wchar_t value[64] = {};
  const DWORD length = GetEnvironmentVariableW(L"TQ_EXPECT_SCHEME", value, 64);
  return length > 0 && length < 64 ? std::wstring(value, length) : std::wstring();
}

// Whether the system's colours are those of scripts/wine-session's high-contrast scheme.
inline bool HighContrastColours() {
  return GetSysColor(COLOR_MENU) == RGB(0, 0, 0) &&
         GetSysColor(COLOR_MENUTEXT) == RGB(255, 255, 255) &&
         GetSysColor(COLOR_HIGHLIGHT) == RGB(26, 235, 255) &&
         GetSysColor(COLOR_HIGHLIGHTTEXT) == RGB(0, 0, 0);
}

}  // namespace tqtest
