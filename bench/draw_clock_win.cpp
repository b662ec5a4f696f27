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

LONG64 Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

bool IsMenuItemDrawing(UINT message, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  return message == WM_DRAWITEM && item != nullptr && item->CtlType == ODT_MENU;
}

void NoteMenuEntered() {
  const LONG64 now = Now();
  bench::DrawClock* clock = Clock();
  if (clock != nullptr && clock->menuEntered == 0) {
    clock->menuEntered = now;
  }
}

void NoteDrawStarted() {
  const LONG64 now = Now();
  bench::DrawClock* clock = Clock();
  if (clock != nullptr) {
    clock->drawStarted = now;
  }
}

void Note(const DRAWITEMSTRUCT& item) {
  const LONG64 now = Now();
  bench::DrawClock* clock = Clock();
  if (clock == nullptr) {
    return;
  }
  const LONG64 drawing = clock->drawStarted != 0 ? now - clock->drawStarted : 0;
  clock->drawingTicks = clock->drawingTicks + drawing;
  if (clock->draws == 0) {
    clock->firstDrawn = now;
    clock->firstDrawingTicks = drawing;
  }
  clock->lastDrawn = now;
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
      clock->allDrawn = now;
    }
  }
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    TqDrawClockHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (IsMenuItemDrawing(call->message, call->lParam)) {
      Note(*reinterpret_cast<const DRAWITEMSTRUCT*>(call->lParam));
    } else if (call->message == WM_ENTERMENULOOP) {
      NoteMenuEntered();
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK
    TqDrawClockCallHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (IsMenuItemDrawing(call->message, call->lParam)) {
      NoteDrawStarted();
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
