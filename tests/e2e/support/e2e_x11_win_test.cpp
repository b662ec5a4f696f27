#include "e2e_x11_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/temp_folder_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "e2e_wait.h"
#include "e2e_process_win.h"
#include "e2e_target_win.h"
#include "e2e_window_win.h"
#include "test_text.h"

namespace tqe2e {
namespace {

using tqtest::Narrow;

// The name is appended as it is, so the folder has to end with a separator.
std::wstring TempPath(const wchar_t* name) {
  return std::wstring(tq::AsWide(tq::TempFolder())) + name;
}

// Each byte passes through unsigned char, or values above 127 would be sign-extended and spoil the
// higher bits. The bytes 0, 0, 4, 0 give 1024. The caller makes sure that four bytes follow AT.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

TEST(E2EX11, RunsALinuxCommandAndReportsItsOutput) {
  std::string output;
  std::wstring error;
  ASSERT_TRUE(RunLinuxCommand("echo $DISPLAY | grep -c : && printf %s " + ShellQuote("it's"), 10000,
                              output, error))
      << Narrow(error);
  // The 1 is grep's count of lines with a colon, which a display name such as ":0" has; printf
  // adds no newline after the quoted word.
  EXPECT_EQ(output, "1\nit's");
}

TEST(E2EX11, ReportsWhatWentWrong) {
  struct Case {
    const char* command;
    DWORD timeoutMs;
    const wchar_t* wanted;
  };
  // The same failing command stands twice because a row checks one fragment: first the status,
  // then the command's own output in the message. 127 is the shell's status for a command it
  // cannot find.
  const Case cases[] = {
      {"echo oops >&2; exit 3", 10000, L"status 3"}, {"echo oops >&2; exit 3", 10000, L"oops"},
      {"tq-no-such-program", 10000, L"status 127"},  {"sleep 5", 300, L"did not end within 300 ms"},
      {"echo \"quoted\"", 10000, L"double quotes"},
  };
  for (const Case& c : cases) {
    std::string output;
    std::wstring error;
    EXPECT_FALSE(RunLinuxCommand(c.command, c.timeoutMs, output, error)) << c.command;
    EXPECT_NE(error.find(c.wanted), std::wstring::npos) << c.command << ": " << Narrow(error);
  }
}

TEST(E2EX11, UnixPathOfAWindowsPath) {
  const std::string path = UnixPath(L"C:\\windows\\system32\\kernel32.dll");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  std::string output;
  std::wstring error;
  EXPECT_TRUE(RunLinuxCommand("test -f " + ShellQuote(path), 10000, output, error))
      << path << ": " << Narrow(error);
}

TEST(E2EX11, ScreenshotIsAPngOfTheWholeScreen) {
  const std::wstring png = TempPath(L"e2e-screenshot.png");
  std::wstring error;
  ASSERT_TRUE(SaveScreenshot(png, error)) << Narrow(error);
  std::ifstream in(png.c_str(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Windows would not normally delete a file that is still open, so the stream is closed before
  // the cleanup.
  in.close();
  // The header fields read below end at byte 24: 8 of signature, 4 of length, 4 of type, 4 of
  // width and 4 of height.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian32(bytes, 16), static_cast<std::uint32_t>(GetSystemMetrics(SM_CXSCREEN)));
  EXPECT_EQ(BigEndian32(bytes, 20), static_cast<std::uint32_t>(GetSystemMetrics(SM_CYSCREEN)));
  DeleteFileW(png.c_str());
}

// A part of the screen as it shows now: a window of this program filled with one colour.
TEST(E2EX11, CapturedPartIsWhatTheScreenShowsThere) {
  constexpr COLORREF kColour = RGB(12, 200, 34);
  const tq::UniqueBrush brush(CreateSolidBrush(kColour));
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = brush.Get();
  windowClass.lpszClassName = L"E2ECaptureClass";
  RegisterClassW(&windowClass);
  const HWND window =
      CreateWindowExW(WS_EX_TOPMOST, L"E2ECaptureClass", L"E2E Capture", WS_POPUP, 200, 150, 40, 30,
                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  RECT rect = {};
  ASSERT_TRUE(GetWindowRect(window, &rect));
  Pixels pixels;
  std::wstring error;
  const bool captured = tqtest::WaitUntil(10000, [&] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
    return CaptureScreenPart(rect, pixels, error) && pixels.At(0, 0) == kColour &&
           pixels.At(39, 29) == kColour;
  });
  DestroyWindow(window);
  ASSERT_TRUE(captured) << Narrow(error);
  EXPECT_EQ(pixels.width, 40);
  EXPECT_EQ(pixels.height, 30);
  int others = 0;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      others += pixels.At(x, y) == kColour ? 0 : 1;
    }
  }
  EXPECT_EQ(others, 0);
}

// A click at a window's screen position reaches that window as the button it was made with.
TEST(E2EX11, ClicksReachTheWindowUnderThePointer) {
  struct Case {
    MouseButton button;
    int count;
    DWORD exitCode;  // what the target window ends with
  };
  const Case cases[] = {
      {MouseButton::kLeft, 1, 10},
      {MouseButton::kRight, 1, 11},
      {MouseButton::kLeft, 2, 12},
  };
  for (const Case& c : cases) {
    // Names the case in a failure: 31 is one right click, 12 a double left click.
    SCOPED_TRACE(static_cast<int>(c.button) * 10 + c.count);
    Process process = StartProcess(TargetCommand(L"window E2EClickClass \"E2E Click\""));
    ASSERT_TRUE(process);
    HWND window = WaitForTopLevelWindow(L"E2EClickClass", L"E2E Click", process.Id(), 10000);
    ASSERT_NE(window, nullptr);
    RECT rect = {};
    ASSERT_TRUE(GetWindowRect(window, &rect));
    std::wstring error;
    ASSERT_TRUE(ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, c.button,
                        c.count, error))
        << Narrow(error);
    DWORD exitCode = 0;
    ASSERT_TRUE(process.WaitForExit(10000, &exitCode));
    // The exit code tells which click arrived, so each case needs a new process; a double click
    // must give 12, not the 10 of a single one.
    EXPECT_EQ(exitCode, c.exitCode);
  }
}

// Keys typed with the pointer resting where a popup menu opened reach that menu: the marked
// letter chooses its item, as the arrow keys and Enter do.
TEST(E2EX11, KeysReachTheMenuUnderThePointer) {
  const struct {
    const char* keys;
    DWORD chosen;  // the target's exit code: the command, 0 for none
  } cases[] = {
      {"s", 900},
      {"Down Return", 900},
      {"Escape", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Process process = StartProcess(TargetCommand(L"menu"));
    ASSERT_TRUE(process);
    const HWND owner =
        WaitForTopLevelWindow(L"E2ETargetMenu", L"E2E Menu Owner", process.Id(), 10000);
    ASSERT_NE(owner, nullptr);
    std::wstring error;
    // The target opens its menu at 120, 120.
    ASSERT_TRUE(MoveTo(120, 120, error)) << Narrow(error);
    ASSERT_TRUE(PostMessageW(owner, WM_APP, 0, 0));
    ASSERT_NE(WaitForPopupMenu(process.Id(), 10000), nullptr);
    ASSERT_TRUE(PressKeys(c.keys, error)) << Narrow(error);
    DWORD exitCode = 1;
    ASSERT_TRUE(process.WaitForExit(10000, &exitCode));
    EXPECT_EQ(exitCode, c.chosen);
  }
}

}  // namespace
}  // namespace tqe2e
