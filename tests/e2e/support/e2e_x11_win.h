// The Linux side of a Wine session, for what only the X display can do: screenshots
// (ImageMagick's import), the pointer moved and clicked at screen positions, and keys typed
// (xdotool).
//
// Wine starts a Unix executable named by its path like a Windows program, but the handle it
// returns cannot be waited for. So a command runs through "/bin/sh -c", which writes the command's
// output and exit status to files in the temporary folder; the caller polls for the status file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tqe2e {

// The Unix path of a Windows path (the file need not exist); empty outside Wine.
std::string UnixPath(const std::wstring& windowsPath);

// Runs COMMAND with /bin/sh on the Linux side, on the session's X display, and waits up to
// TIMEOUT_MS. OUTPUT receives its standard output and error. False, with a message in ERROR, when
// the program does not run under Wine, DISPLAY is not set, the shell cannot be started, the
// command does not end in time or ends with a non-zero status. COMMAND must not contain double
// quotes (quote with single quotes, see ShellQuote).
bool RunLinuxCommand(const std::string& command, DWORD timeoutMs, std::string& output,
                     std::wstring& error);

// TEXT as one single-quoted shell word.
std::string ShellQuote(const std::string& text);

// Saves a screenshot of the whole X display to PNG_PATH (a Windows path).
bool SaveScreenshot(const std::wstring& pngPath, std::wstring& error);

// A part of the screen as 8-bit RGB triples, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  COLORREF At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
  bool operator==(const Pixels&) const = default;
};

// PART of a screenshot of the whole display saved at PNG_PATH.
bool ReadScreenshotPart(const std::wstring& pngPath, const RECT& part, Pixels& pixels,
                        std::wstring& error);

// PART of the display as it is now.
bool CaptureScreenPart(const RECT& part, Pixels& pixels, std::wstring& error);

enum class MouseButton { kLeft = 1, kMiddle = 2, kRight = 3 };

// Moves the pointer to the screen position X, Y and clicks BUTTON COUNT times (2: a double
// click).
bool ClickAt(int x, int y, MouseButton button, int count, std::wstring& error);

// Moves the pointer to a screen position without clicking.
bool MoveTo(int x, int y, std::wstring& error);

// Types KEYS, xdotool's key names separated by blanks ("n", "Down", "Return"), one after the other.
// With no window manager on the display the keyboard goes to the X window under the pointer, so
// the pointer must rest on the window meant (for a popup menu, where it opened).
bool PressKeys(const std::string& keys, std::wstring& error);

}  // namespace tqe2e
