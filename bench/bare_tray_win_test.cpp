// The bare tray program, the benchmark's floor, still shows its icon and the kit printer's menu
// shape with each of its options, and closes cleanly, so that the figures it gives stay comparable;
// with /WAITS it takes the instances' start-up pause by their rule.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/start_wait.h"
#include "bare_tray_win.h"
#include "e2e_process_win.h"
#include "e2e_tray_win.h"
#include "e2e_window_win.h"
#include "kit_support_win.h"

namespace {

constexpr wchar_t kPrinter[] = L"Bare Printer";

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

class BareTray : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The watch's checks reach a real printer of the sample driver.
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    ASSERT_TRUE(
        tqtest::RunKitInstall(std::wstring(L"printer \"") + kPrinter + L"\" LPT1: KX-1000"));
  }

  // Starts the bare program with OPTIONS; its window once it exists, else null.
  HWND Start(tqe2e::Process& process, const std::wstring& options) {
    const std::wstring exe = BareTrayExe();
    EXPECT_FALSE(exe.empty()) << "TQ_BARE_TRAY_EXE is not set";
    process = tqe2e::StartProcess(L"\"" + exe + L"\" \"" + kPrinter + L"\" " + options);
    return process ? tqe2e::WaitForTopLevelWindow(bench::kBareClassName, bench::kBareTitle,
                                                  process.Id(), 30000)
                   : nullptr;
  }

  static void CloseAndExpectCleanEnd(HWND window, const tqe2e::Process& process) {
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    DWORD exitCode = 1;
    ASSERT_TRUE(process.WaitForExit(15000, &exitCode));
    EXPECT_EQ(exitCode, 0u);
  }
};

TEST_F(BareTray, ShowsItsIconAndTheKitPrintersMenuAndCloses) {
  // The watch's ticks at 20 ms, many of them before the menu opens.
  const wchar_t* const optionSets[] = {L"", L"/SPOOLER", L"/WAITS", L"/WATCH 20"};
  for (const wchar_t* options : optionSets) {
    SCOPED_TRACE(testing::Message()
                 << "options: \"" << std::string(options, options + wcslen(options)) << "\"");
    const std::size_t baseIcons = tqe2e::TrayIconWindows().size();
    tqe2e::Process process;
    const HWND window = Start(process, options);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons + 1, 30000));
    EXPECT_TRUE(tqe2e::ShellHasIcon(window));
    Sleep(300);

    HWND popup = nullptr;
    std::vector<tqe2e::MenuItem> items;
    std::wstring error;
    ASSERT_TRUE(tqe2e::OpenPopupMenu(window, bench::kBareTrayNotify, 0, WM_RBUTTONDOWN, 10000,
                                     popup, items, error))
        << std::string(error.begin(), error.end());
    const std::vector<std::string> wanted = {"900", "901", "-",   "920", "921", "-",  "923",
                                             "924", "-",   "925", "926", "927", "930"};
    EXPECT_EQ(Ids(items), wanted);
    ASSERT_EQ(items.size(), wanted.size());
    EXPECT_EQ(items[0].text, kPrinter);
    EXPECT_NE(items[0].state & MFS_DEFAULT, 0u);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const bool drawn = i >= 3 && wanted[i] != "-";
      EXPECT_EQ((items[i].type & MFT_OWNERDRAW) != 0, drawn) << wanted[i];
    }
    EXPECT_TRUE(tqe2e::ClosePopupMenu(popup));

    CloseAndExpectCleanEnd(window, process);
    EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons, 10000)) << "the icon goes with the program";
  }
}

// The pause is the one the instances take: the short one alone, the long one while another bare
// program's window exists, and none without the option. Each program tells what it waited in its
// window's user data.
TEST_F(BareTray, TakesTheInstancesStartUpPauseWithWaits) {
  tqe2e::Process first;
  const HWND firstWindow = Start(first, L"/WAITS");
  ASSERT_NE(firstWindow, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(firstWindow, GWLP_USERDATA), LONG_PTR{tq::kStartWaitMs});

  tqe2e::Process second;
  const HWND secondWindow = Start(second, L"/WAITS");
  ASSERT_NE(secondWindow, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(secondWindow, GWLP_USERDATA),
            LONG_PTR{tq::kStartWaitMs + tq::kOtherInstanceWaitMs});

  tqe2e::Process third;
  const HWND thirdWindow = Start(third, L"");
  ASSERT_NE(thirdWindow, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(thirdWindow, GWLP_USERDATA), LONG_PTR{0});

  CloseAndExpectCleanEnd(thirdWindow, third);
  CloseAndExpectCleanEnd(secondWindow, second);
  CloseAndExpectCleanEnd(firstWindow, first);
}

}  // namespace
