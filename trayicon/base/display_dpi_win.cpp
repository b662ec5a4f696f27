#include "base/display_dpi_win.h"

#include "base/unique_handle_win.h"

namespace tq {
namespace {

constexpr std::uint32_t kUnscaledDpi = 96;
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// A function of user32 that only newer systems export, or null. Callers keep the answer: the
// menu's measuring asks for each item.
template <typename Function>
Function User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

int ScaleFromSystem(int value, std::uint32_t dpi) {
  return MulDiv(value, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

}  // namespace

std::uint32_t SystemDpi() {
  using GetDpiForSystemCall = UINT(WINAPI*)();
  static const auto call = User32Function<GetDpiForSystemCall>("GetDpiForSystem");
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
  using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  // A system module, searched for in the system folder only.
  const UniqueModule shcore(LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  const auto call = shcore ? reinterpret_cast<GetDpiForMonitorCall>(reinterpret_cast<void*>(
                                 GetProcAddress(shcore.Get(), "GetDpiForMonitor")))
                           : nullptr;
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
  using ForDpiCall = int(WINAPI*)(int, UINT);
  static const auto call = User32Function<ForDpiCall>("GetSystemMetricsForDpi");
  if (call != nullptr) {
    return call(index, dpi);
  }
  return ScaleFromSystem(GetSystemMetrics(index), dpi);
}

bool MenuFontForDpi(std::uint32_t dpi, LOGFONTW& font) {
  using ForDpiCall = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  static const auto call = User32Function<ForDpiCall>("SystemParametersInfoForDpi");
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
  font.lfHeight = ScaleFromSystem(font.lfHeight, dpi);
  return true;
}

}  // namespace tq
