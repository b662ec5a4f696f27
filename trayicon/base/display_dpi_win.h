// The display's resolution as the program sees it: it declares itself aware of each monitor's DPI,
// so the system leaves the scaling of its drawing to it. Calls the system lacks (the monitor's DPI
// before Windows 8.1, the metrics and fonts for a given DPI before Windows 10) fall back to the
// system's DPI and its values scaled to the DPI asked for.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tq {

// The system's DPI: that of the primary monitor when the program started, 96 when unknown.
std::uint32_t SystemDpi();

// The DPI of the monitor that holds POINT (screen coordinates), else the system's.
std::uint32_t DpiAtPoint(POINT point);

// The primary monitor's DPI now (it holds the screen's origin): where the taskbar is.
inline std::uint32_t PrimaryMonitorDpi() {
  return DpiAtPoint(POINT{0, 0});
}

// GetSystemMetrics(INDEX) for a display of DPI.
int SystemMetricForDpi(int index, std::uint32_t dpi);

// The menus' font for a display of DPI; false when the system does not tell.
bool MenuFontForDpi(std::uint32_t dpi, LOGFONTW& font);

}  // namespace tq
