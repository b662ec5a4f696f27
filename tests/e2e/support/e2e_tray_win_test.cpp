#include "e2e_tray_win.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "base/unique_handle_win.h"

namespace tqe2e {
namespace {

// An icon this test program adds for a window of its own.
class OwnIcon {
 public:
  OwnIcon()
      : window_(CreateWindowExW(0, L"STATIC", L"E2E tray owner", 0, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr)) {
    record_.cbSize = sizeof record_;
    record_.hWnd = window_;
    record_.uID = 7;
    record_.uFlags = NIF_ICON;
    record_.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  }
  // The icon goes before the window that owns it. After a test has removed the icon itself, this
  // second removal just fails and its result is ignored.
  ~OwnIcon() {
    Remove();
    DestroyWindow(window_);
  }
  bool Add() { return Shell_NotifyIconW(NIM_ADD, &record_) != FALSE; }
  bool Remove() { return Shell_NotifyIconW(NIM_DELETE, &record_) != FALSE; }
  HWND Window() const { return window_; }

 private:
  HWND window_;
  NOTIFYICONDATAW record_ = {};
};

TEST(E2ETray, IconsOfTheTrayAndTheShellsAnswer) {
  const std::size_t before = TrayIconWindows().size();
  OwnIcon icon;
  EXPECT_FALSE(ShellHasIcon(icon.Window(), 7));
  ASSERT_TRUE(icon.Add());
  EXPECT_TRUE(ShellHasIcon(icon.Window(), 7));
  // The same owner with another number: the shell must tell icons apart by both.
  EXPECT_FALSE(ShellHasIcon(icon.Window(), 8));
  // The icon window may appear some time after the shell has accepted the icon, hence the wait
  // before looking at it.
  ASSERT_TRUE(WaitForTrayIconCount(before + 1, 5000));
  // The newest icon is the rightmost; its centre lies inside it.
  const HWND newest = TrayIconWindows().back();
  RECT rect = {};
  GetWindowRect(newest, &rect);
  const POINT centre = CentreOf(newest);
  EXPECT_TRUE(PtInRect(&rect, centre));
  // At least 16 pixels wide.
  EXPECT_GT(rect.right - rect.left, 15);

  ASSERT_TRUE(icon.Remove());
  EXPECT_FALSE(ShellHasIcon(icon.Window(), 7));
  EXPECT_TRUE(WaitForTrayIconCount(before, 5000));
}

// The icon a program adds is the one new icon window; two at once name none.
TEST(E2ETray, NewIconIsTheOneWindowThatCame) {
  const std::vector<HWND> before = TrayIconWindows();
  EXPECT_EQ(WaitForNewTrayIcon(before, 0), nullptr);
  OwnIcon first;
  ASSERT_TRUE(first.Add());
  const HWND icon = WaitForNewTrayIcon(before, 5000);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(std::count(before.begin(), before.end(), icon), 0);
  OwnIcon second;
  ASSERT_TRUE(second.Add());
  ASSERT_TRUE(WaitForTrayIconCount(before.size() + 2, 5000));
  EXPECT_EQ(WaitForNewTrayIcon(before, 500), nullptr);
  // Once the first icon is in the list, the second is the one new window.
  std::vector<HWND> withFirst = before;
  withFirst.push_back(icon);
  const HWND other = WaitForNewTrayIcon(withFirst, 5000);
  EXPECT_NE(other, nullptr);
  EXPECT_NE(other, icon);
}

}  // namespace
}  // namespace tqe2e
