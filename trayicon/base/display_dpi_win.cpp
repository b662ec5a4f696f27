/*
 * Each query first tries the function that newer systems offer and otherwise derives its answer
 * from system-wide values. DpiAtPoint falls back to SystemDpi, and ScaleFromSystem divides by it,
 * so SystemDpi must not return 0. Its last resort, kUnscaledDpi, ensures that.
 */
#include "base/display_dpi_win.h"

#include "base/late_bound_win.h"
#include "base/unique_handle_win.h"

namespace tq {
namespace {

constexpr std::uint32_t kUnscaledDpi = 96;
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// MulDiv keeps a 64-bit product and rounds to nearest: 17 at 144 DPI on a 96 DPI system is 25.5,
// giving 26.
int ScaleFromSystem(int value, std::uint32_t dpi) {
  return MulDiv(value, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

}  // namespace

std::uint32_t SystemDpi() {
  const auto call = LateBound().getDpiForSystem;
  if (call != nullptr) {
    const UINT dpi = call();
    if (dpi != 0) {
      return dpi;
    }
  }
  const UniqueWindowDc screen(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
  return dpi > 0 ? static_cast<std::uint32_t>(dpi) : kUnscaledDpi;
}

std::uint32_t DpiAtPoint(POINT point) {
  const auto call = LateBound().getDpiForMonitor;
  UINT dpiX = 0;
  UINT dpiY = 0;
  if (call != nullptr &&
      call(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &dpiX, &dpiY) ==
          S_OK &&
      dpiY != 0) {
    return dpiY;
  }
  return SystemDpi();
}

int SystemMetricForDpi(int index, std::uint32_t dpi) {
  const auto call = LateBound().getSystemMetricsForDpi;
  if (call != nullptr) {
    return call(index, dpi);
  }
  return ScaleFromSystem(GetSystemMetrics(index), dpi);
}

bool MenuFontForDpi(std::uint32_t dpi, LOGFONTW& font) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  const auto call = LateBound().systemParametersInfoForDpi;
  if (call != nullptr) {
    if (call(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) == FALSE) {
      return false;
    }
    font = metrics.lfMenuFont;
    return true;
  }
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) == FALSE) {
    return false;
  }
  font = metrics.lfMenuFont;
  // This call takes no DPI and answers for the system's, so the height is scaled here, unlike
  // above. A negative height keeps its sign: -12 becomes -18 at 144 over 96.
  font.lfHeight = ScaleFromSystem(font.lfHeight, dpi);
  return true;
}

}  // namespace tq
