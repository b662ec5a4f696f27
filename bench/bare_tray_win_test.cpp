// The bare tray program, the benchmark's floor, still shows its icon and the kit printer's menu
// shape, and closes cleanly, so that the figures it gives stay comparable.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bare_tray_win.h"
#include "e2e_process_win.h"
#include "e2e_tray_win.h"
#include "e2e_window_win.h"

namespace {

std::wstring BareTrayExe() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"TQ_BARE_TRAY_EXE", buffer, MAX_PATH);
  // When the value does not fit, GetEnvironmentVariableW returns the size it needs, which is at
  // least MAX_PATH, so a path too long gives an empty string just as an unset variable does.
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::vector<std::string> Ids(const std::vector<tqe2e::MenuItem>& items) {
  std::vector<std::string> ids;
  for (const tqe2e::MenuItem& item : items) {
    // A separator becomes "-", so one list comparison checks both the ids and the grouping.
    ids.push_back((item.type & MFT_SEPARATOR) != 0 ? "-" : std::to_string(item.id));
  }
  return ids;
}

TEST(BareTray, ShowsItsIconAndTheKitPrintersMenuAndCloses) {
  const std::wstring exe = BareTrayExe();
  ASSERT_FALSE(exe.empty()) << "TQ_BARE_TRAY_EXE is not set";
  // Counted before the start, so that icons already in the tray do not matter.
  const std::size_t baseIcons = tqe2e::TrayIconWindows().size();
  tqe2e::Process process = tqe2e::StartProcess(L"\"" + exe + L"\" \"Bare Printer\"");
  ASSERT_TRUE(process);
  const HWND window =
      tqe2e::WaitForTopLevelWindow(bench::kBareClassName, bench::kBareTitle, process.Id(), 30000);
  ASSERT_NE(window, nullptr);
  // The program creates its window before it adds the icon, so finding the window does not yet
  // mean the icon is there.
  ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons + 1, 30000));
  EXPECT_TRUE(tqe2e::ShellHasIcon(window));

  HWND popup = nullptr;
  std::vector<tqe2e::MenuItem> items;
  std::wstring error;
  ASSERT_TRUE(tqe2e::OpenPopupMenu(window, bench::kBareTrayNotify, 0, WM_RBUTTONDOWN, 10000, popup,
                                   items, error))
      << std::string(error.begin(), error.end());
  const std::vector<std::string> wanted = {"900", "901", "-",   "920", "921", "-",  "923",
                                           "924", "-",   "925", "926", "927", "930"};
  EXPECT_EQ(Ids(items), wanted);
  // Stops here on a different count, because the lines below index both lists.
  ASSERT_EQ(items.size(), wanted.size());
  EXPECT_EQ(items[0].text, L"Bare Printer");
  EXPECT_NE(items[0].state & MFS_DEFAULT, 0u);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Places 0 to 2 are the printer's name, the preferences and a separator; from 920 at place 3
    // on, all but the separators are owner-drawn.
    const bool drawn = i >= 3 && wanted[i] != "-";
    EXPECT_EQ((items[i].type & MFT_OWNERDRAW) != 0, drawn) << wanted[i];
  }
  EXPECT_TRUE(tqe2e::ClosePopupMenu(popup));

  // WM_CLOSE gets the default handling, which destroys the window; WM_DESTROY then deletes the
  // icon and ends the message loop.
  ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
  DWORD exitCode = 1;
  ASSERT_TRUE(process.WaitForExit(15000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons, 10000)) << "the icon goes with the program";
}

}  // namespace
