// The draw clock: a hook module that the tray benchmark puts on the GUI thread of the program it
// measures. After each owner-drawn menu item has been drawn (WM_DRAWITEM has returned) it notes the
// performance counter in a named shared block, and the moment every expected item had been drawn
// once. It also notes when the owner's WM_ENTERMENULOOP has been handled (the program has done
// what it does before its menu opens) and how long the program spends inside its item drawings,
// so that the time to a drawn menu can be taken apart. The counter is one clock for every process
// of the session.
#pragma once

#include <windows.h>

#include <cstdint>

namespace bench {

inline constexpr wchar_t kDrawClockName[] = L"Local\\TqBenchDrawClock";
inline constexpr wchar_t kDrawClockModule[] = L"tqdrawclock.dll";
// A WH_CALLWNDPROCRET hook procedure, and a WH_CALLWNDPROC one that notes when a drawing starts.
inline constexpr char kDrawClockHook[] = "TqDrawClockHook";
inline constexpr char kDrawClockCallHook[] = "TqDrawClockCallHook";
inline constexpr int kDrawClockMaxItems = 64;

struct DrawClock {
  // Set by the benchmark before a click: how many distinct items make the menu whole.
  volatile LONG expected;
  // Written by the hook.
  volatile LONG draws;     // WM_DRAWITEM of menu items since the reset
  volatile LONG distinct;  // distinct items among them
  volatile LONG64 firstDrawn;
  volatile LONG64 lastDrawn;
  volatile LONG64 allDrawn;      // the counter when the last of the expected items was first drawn
  volatile LONG64 menuEntered;   // when the owner's first WM_ENTERMENULOOP had been handled
  volatile LONG64 drawStarted;   // when the drawing under way was sent
  volatile LONG64 drawingTicks;  // counter ticks spent inside the item drawings
  volatile LONG64 firstDrawingTicks;  // those of the first drawing
  UINT drawnIds[kDrawClockMaxItems];
};

}  // namespace bench
