// The counts of another process against e2e_leaker.exe: a leak of one handle, GDI object or window
// per message shows as that growth in its own count and in no other, also as the least of several
// reads, and made-and-freed objects show none.
#include "e2e_measure_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "e2e_leaker_win.h"
#include "e2e_process_win.h"
#include "e2e_window_win.h"

namespace tqe2e {
namespace {

constexpr int kMessages = 7;
constexpr int kReads = 3;
constexpr DWORD kReadIntervalMs = 5;

std::wstring LeakerExe() {
  wchar_t own[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring path(own, length);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"e2e_leaker.exe";
}

bool Send(HWND window, UINT message) {
  DWORD_PTR made = 0;
  return SendMessageTimeoutW(window, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &made) != 0 &&
         made == 1;
}

struct LeakCase {
  const char* name;
  UINT message;
  long handles;
  long gdiObjects;
  long windows;
};

TEST(ProcessMeasure, EachLeakShowsInItsOwnCountOnly) {
  const LeakCase cases[] = {
      {"handle", kLeakHandle, kMessages, 0, 0},
      {"gdi object", kLeakGdiObject, 0, kMessages, 0},
      {"window", kLeakWindow, 0, 0, kMessages},
      {"made and freed", kMakeAndFree, 0, 0, 0},
  };
  for (const LeakCase& leak : cases) {
    SCOPED_TRACE(leak.name);
    Process leaker = StartProcess(L"\"" + LeakerExe() + L"\"");
    ASSERT_TRUE(leaker);
    // A generous time-out: a start can take seconds while other Wine sessions keep the machine
    // busy.
    const HWND window = WaitForTopLevelWindow(kLeakerClass, nullptr, leaker.Id(), 60000);
    ASSERT_NE(window, nullptr);
    // Whatever the first use of each kind makes once is there before the first count.
    ASSERT_TRUE(Send(window, kMakeAndFree));

    ResourceSample before;
    ResourceSample after;
    std::wstring error;
    ASSERT_TRUE(SampleSettled(leaker.Id(), kReads, kReadIntervalMs, before, error)) << error.size();
    EXPECT_GT(before.handles, 0);
    EXPECT_GT(before.gdiObjects, 0);
    EXPECT_GE(before.userWindows, 1);
    for (int i = 0; i < kMessages; ++i) {
      ASSERT_TRUE(Send(window, leak.message)) << i;
    }
    ASSERT_TRUE(SampleSettled(leaker.Id(), kReads, kReadIntervalMs, after, error)) << error.size();
    EXPECT_EQ(after.handles - before.handles, leak.handles);
    EXPECT_EQ(after.gdiObjects - before.gdiObjects, leak.gdiObjects);
    EXPECT_EQ(after.userWindows - before.userWindows, leak.windows);
    EXPECT_TRUE(leaker.Kill());
  }
}

TEST(ProcessMeasure, ProcessThatIsGoneCannotBeSampled) {
  Process leaker = StartProcess(L"\"" + LeakerExe() + L"\"");
  ASSERT_TRUE(leaker);
  const DWORD id = leaker.Id();
  ASSERT_TRUE(leaker.Kill());
  leaker = Process();
  ResourceSample sample;
  std::wstring error;
  EXPECT_FALSE(SampleProcess(id, sample, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tqe2e
