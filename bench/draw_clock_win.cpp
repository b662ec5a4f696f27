// tqdrawclock.dll: the draw clock's hook (see draw_clock_win.h). It runs inside the measured
// program, so it does as little as it can: one look at the message, and for a menu item's drawing
// a few writes to the shared block, which it maps once.
#include "draw_clock_win.h"

#include "base/unique_handle_win.h"

namespace {

// The view stays while the module is loaded.
tq::UniqueMappingView g_view;

bench::DrawClock* Clock() {
  if (!g_view) {
    const tq::UniqueKernelHandle mapping(
        OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, bench::kDrawClockName));
    if (mapping) {
      g_view.Reset(
          MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(bench::DrawClock)));
    }
  }
  return static_cast<bench::DrawClock*>(g_view.Get());
}

void Note(const DRAWITEMSTRUCT& item) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  bench::DrawClock* clock = Clock();
  if (clock == nullptr) {
    return;
  }
  if (clock->draws == 0) {
    clock->firstDrawn = now.QuadPart;
  }
  clock->lastDrawn = now.QuadPart;
  clock->draws = clock->draws + 1;
  const LONG seen = clock->distinct;
  for (LONG i = 0; i < seen; ++i) {
    if (clock->drawnIds[i] == item.itemID) {
      return;
    }
  }
  if (seen < bench::kDrawClockMaxItems) {
    clock->drawnIds[seen] = item.itemID;
    clock->distinct = seen + 1;
    if (seen + 1 == clock->expected) {
      clock->allDrawn = now.QuadPart;
    }
  }
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    TqDrawClockHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (call->message == WM_DRAWITEM) {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(call->lParam);
      if (item != nullptr && item->CtlType == ODT_MENU) {
        Note(*item);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
