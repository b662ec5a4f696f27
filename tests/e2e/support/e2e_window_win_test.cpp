/*
 * Drives e2e_target.exe as a second process and checks what the window helpers report about it.
 * Each test starts the program in one mode, waits until its window or message box is there, and
 * only then tries the helper, so that a negative result cannot come from a program still starting.
 * Where the program ends by itself, its exit code tells from the other side what happened to the
 * box or menu.
 */
#include "e2e_window_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "e2e_process_win.h"
#include "e2e_target_win.h"

namespace tqe2e {
namespace {

// The limit for things that must come, so it costs time only on failure. Waits for things that
// must not come run to their end and are given 200 to 500 ms instead.
constexpr DWORD kWaitMs = 10000;

TEST(E2EWindow, FindsATopLevelWindowByClassTitleAndProcess) {
  Process process = StartProcess(TargetCommand(L"window E2EWindowClass \"E2E Window Title\""));
  ASSERT_TRUE(process);
  HWND window =
      WaitForTopLevelWindow(L"E2EWindowClass", L"E2E Window Title", process.Id(), kWaitMs);
  ASSERT_NE(window, nullptr);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  EXPECT_EQ(owner, process.Id());

  struct Case {
    const wchar_t* className;
    const wchar_t* title;
    DWORD processId;
    bool found;
  };
  // Each row changes what is asked for, not the window: nullptr and process 0 leave a part open, a
  // wrong title, class or process alone is enough to miss, and the last row shows that case does
  // not matter. The three rows that find nothing each use up their 200 ms.
  const Case cases[] = {
      {L"E2EWindowClass", nullptr, process.Id(), true},
      {nullptr, L"E2E Window Title", 0, true},
      {L"E2EWindowClass", L"Another Title", process.Id(), false},
      {L"AnotherClass", L"E2E Window Title", 0, false},
      {L"E2EWindowClass", L"E2E Window Title", GetCurrentProcessId(), false},
      {L"e2ewindowclass", L"E2E WINDOW TITLE", process.Id(), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaitForTopLevelWindow(c.className, c.title, c.processId, 200) == window, c.found)
        << (c.className != nullptr ? "class given" : "any class") << ", process " << c.processId;
  }

  // A second window of the same class and title: both are listed, and each process finds its own.
  Process second = StartProcess(TargetCommand(L"window E2EWindowClass \"E2E Window Title\""));
  ASSERT_TRUE(second);
  HWND other = WaitForTopLevelWindow(L"E2EWindowClass", nullptr, second.Id(), kWaitMs);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, window);
  const std::vector<HWND> both = tqtest::TopLevelWindows(L"E2EWindowClass", L"E2E Window Title");
  // Exactly two, so no other window with this class and title may be open while the test runs.
  EXPECT_EQ(both.size(), 2u);
  EXPECT_NE(std::find(both.begin(), both.end(), window), both.end());
  EXPECT_NE(std::find(both.begin(), both.end(), other), both.end());
}

// A program runs once its window is there and the caller's test of it holds; a program that ends,
// or never gets there, does not.
TEST(E2EWindow, WaitsUntilAProgramRuns) {
  Process process = StartProcess(TargetCommand(L"window E2ERunningClass \"E2E Running\""));
  ASSERT_TRUE(process);
  // The test of the window fails on the first two polls and holds on the third. A count of 3 at
  // the end shows that polling went on after a refusal and stopped at the first yes.
  int asked = 0;
  const HWND window = WaitUntilRunning(process, L"E2ERunningClass", L"E2E Running", kWaitMs,
                                       [&](HWND) { return ++asked == 3; });
  EXPECT_EQ(window, WaitForTopLevelWindow(L"E2ERunningClass", nullptr, process.Id(), 0));
  EXPECT_NE(window, nullptr);
  EXPECT_EQ(asked, 3);

  // Here the window is there but the caller's test refuses it; in the next check the test would
  // accept, but no window has the title. Both must run out of time.
  EXPECT_EQ(WaitUntilRunning(process, L"E2ERunningClass", L"E2E Running", 300,
                             [](HWND) { return false; }),
            nullptr);
  EXPECT_EQ(WaitUntilRunning(process, L"E2ERunningClass", L"Another Title", 300,
                             [](HWND) { return true; }),
            nullptr);

  // An ended program is given up on at once.
  Process ended = StartProcess(TargetCommand(L"exit 0"));
  ASSERT_TRUE(ended);
  ASSERT_TRUE(ended.WaitForExit(kWaitMs));
  const ULONGLONG start = GetTickCount64();
  // Any class and title would do and the test accepts everything, so only the ended process can
  // give nullptr. Returning in under 5000 of the 10000 ms shows that the wait was cut short.
  EXPECT_EQ(WaitUntilRunning(ended, nullptr, nullptr, kWaitMs, [](HWND) { return true; }), nullptr);
  EXPECT_LT(GetTickCount64() - start, kWaitMs / 2);
}

TEST(E2EWindow, ReadsAMessageBoxAndClosesItWithOk) {
  Process process =
      StartProcess(TargetCommand(L"messagebox \"Unable to open the window.\" \"E2E Caption\""));
  ASSERT_TRUE(process);
  tqtest::MessageBoxText box;
  ASSERT_TRUE(tqtest::WaitForMessageBox(process.Id(), kWaitMs, box));
  EXPECT_EQ(box.caption, L"E2E Caption");
  EXPECT_EQ(box.text, L"Unable to open the window.");
  EXPECT_TRUE(tqtest::CloseMessageBoxWithOk(box.window));
  DWORD exitCode = 0;
  ASSERT_TRUE(process.WaitForExit(kWaitMs, &exitCode));
  // The program returns what MessageBoxW gave it, so IDOK (1) as exit code shows that the box was
  // answered.
  EXPECT_EQ(exitCode, static_cast<DWORD>(IDOK));
}

TEST(E2EWindow, NoMessageBoxOfAnotherProcess) {
  Process process = StartProcess(TargetCommand(L"messagebox Text Caption"));
  ASSERT_TRUE(process);
  tqtest::MessageBoxText box;
  // The box must be up first; otherwise the next wait could find nothing merely because it came
  // too early.
  ASSERT_TRUE(tqtest::WaitForMessageBox(process.Id(), kWaitMs, box));
  tqtest::MessageBoxText none;
  EXPECT_FALSE(tqtest::WaitForMessageBox(GetCurrentProcessId(), 200, none));
  EXPECT_EQ(none.window, nullptr);
}

TEST(E2EWindow, OpensReadsAndClosesThePopupMenuOfAnotherProcess) {
  Process process = StartProcess(TargetCommand(L"menu"));
  ASSERT_TRUE(process);
  HWND owner = WaitForTopLevelWindow(L"E2ETargetMenu", L"E2E Menu Owner", process.Id(), kWaitMs);
  ASSERT_NE(owner, nullptr);

  HWND popup = nullptr;
  std::vector<MenuItem> items;
  std::wstring error;
  // The target opens its menu on WM_APP and stays inside TrackPopupMenu until the menu is closed,
  // so the popup remains open for all the checks below.
  ASSERT_TRUE(OpenPopupMenu(owner, WM_APP, 0, 0, kWaitMs, popup, items, error))
      << std::string(error.begin(), error.end());
  // Wine marks a separator grayed and disabled; that is not the helper's business.
  constexpr UINT kAnyState = ~0u;
  struct Expected {
    UINT id;
    UINT type;
    UINT state;
    ULONG_PTR data;
    const wchar_t* text;
  };
  // The same items, in the same order, as the target's OpenMenu appends. The data 0x5A belongs to
  // the owner-drawn item, which has no text to be known by.
  const Expected expected[] = {
      {900, MFT_STRING, MFS_ENABLED, 0, L"&Status"}, {0, MFT_SEPARATOR, kAnyState, 0, L""},
      {901, MFT_STRING, MF_GRAYED, 0, L"Grayed"},    {902, MFT_STRING, MFS_CHECKED, 0, L"Checked"},
      {920, MFT_OWNERDRAW, MFS_ENABLED, 0x5A, L""},  // item data, no text
  };
  // The loops below index both lists with one counter, so a different length has to end the test
  // here.
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].id, expected[i].id);
    EXPECT_EQ(items[i].type, expected[i].type);
    // Highlighting and the default flag depend on the pointer; the rest is the item's own.
    if (expected[i].state != kAnyState) {
      // The mask keeps bits 1, 2 and 8. A checked item under the pointer has state 0x88, and 0x88
      // & 0xB is 8, the MFS_CHECKED expected.
      EXPECT_EQ(items[i].state & (MF_GRAYED | MF_DISABLED | MF_CHECKED), expected[i].state);
    }
    EXPECT_EQ(items[i].data, expected[i].data);
    EXPECT_EQ(items[i].text, expected[i].text);
  }
  // The menu was opened at 120, 120: every item has its place in the popup window, in order.
  RECT window = {};
  ASSERT_TRUE(GetWindowRect(popup, &window));
  // Starts at the menu's top and moves to the bottom of each item: if one ends at 141, the next
  // may not begin above 141. An item that was given no place has top 0 and fails at once.
  LONG below = 120;
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    const RECT& place = items[i].place;
    EXPECT_GE(place.top, below);
    EXPECT_GE(place.left, window.left);
    EXPECT_LE(place.right, window.right);
    EXPECT_LE(place.bottom, window.bottom);
    EXPECT_LT(place.left, place.right);
    below = place.bottom;
  }
  EXPECT_GT(items[0].place.bottom, items[0].place.top) << "a text item has a height";

  // Read a second time: the probe was unloaded and loads again.
  std::vector<MenuItem> again;
  ASSERT_TRUE(ReadPopupMenu(popup, again, error)) << std::string(error.begin(), error.end());
  EXPECT_EQ(again.size(), items.size());

  EXPECT_TRUE(ClosePopupMenu(popup));
  // A start value that the program does not return here, so an exit code that was never written
  // cannot pass for 0.
  DWORD exitCode = 99;
  ASSERT_TRUE(process.WaitForExit(kWaitMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);  // closed without a choice
}

TEST(E2EWindow, NoPopupMenuWhenTheMessageOpensNone) {
  Process process = StartProcess(TargetCommand(L"window E2EWindowClass \"E2E No Menu\""));
  ASSERT_TRUE(process);
  HWND owner = WaitForTopLevelWindow(L"E2EWindowClass", L"E2E No Menu", process.Id(), kWaitMs);
  ASSERT_NE(owner, nullptr);
  HWND popup = nullptr;
  std::vector<MenuItem> items;
  std::wstring error;
  // WM_NULL is posted without trouble but opens nothing, so the call fails only after its 300 ms.
  // The text looked for below tells this time-out from a message that could not be posted.
  EXPECT_FALSE(OpenPopupMenu(owner, WM_NULL, 0, 0, 300, popup, items, error));
  EXPECT_EQ(popup, nullptr);
  EXPECT_NE(error.find(L"no popup menu"), std::wstring::npos);
}

}  // namespace
}  // namespace tqe2e
