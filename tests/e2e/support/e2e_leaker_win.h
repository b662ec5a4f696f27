// The messages of e2e_leaker.exe's window (class kLeakerClass); each returns 1 when it made what
// it should.
#pragma once

#include <windows.h>

namespace tqe2e {

inline constexpr wchar_t kLeakerClass[] = L"TqE2ELeaker";
inline constexpr UINT kLeakHandle = WM_APP + 1;
inline constexpr UINT kLeakGdiObject = WM_APP + 2;
inline constexpr UINT kLeakWindow = WM_APP + 3;
inline constexpr UINT kMakeAndFree = WM_APP + 4;

}  // namespace tqe2e
