// Windows as the tests find and make them: top-level windows by class and title, a window of a
// class made for a test, and message boxes read and closed. The unit tests of the frame and the
// tools use them, and so do the end-to-end helpers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tqtest {

// Every top-level window of class CLASS_NAME and title TITLE (nullptr: any; both compared as the
// system does, ignoring case), in their order on the screen. The windows are listed at once, so
// windows destroyed meanwhile do not cut the list short.
std::vector<HWND> TopLevelWindows(const wchar_t* className, const wchar_t* title);

// The first top-level window of class CLASS_NAME and title TITLE (nullptr: any) of PROCESS_ID
// (0: any); only visible ones when VISIBLE_ONLY.
HWND FindTopLevelWindow(const wchar_t* className, const wchar_t* title, DWORD processId,
                        bool visibleOnly);

// A window's text read with WM_GETTEXT, which works across processes where GetWindowTextW may not
// ask the window; false when the window did not answer in time.
bool ReadWindowText(HWND window, std::wstring& text);

// A hidden top-level window of class CLASS_NAME, which is registered with the default window
// procedure unless this process has it already; nullptr when it cannot be made. Its messages come
// to the calling thread.
HWND MakeWindowOfClass(const wchar_t* className);

struct MessageBoxText {
  HWND window = nullptr;
  std::wstring caption;
  std::wstring text;
};

// Waits for a visible message box (dialog class "#32770") of PROCESS_ID and reads its caption and
// text.
bool WaitForMessageBox(DWORD processId, DWORD timeoutMs, MessageBoxText& box);

// Presses the box's OK button; true once the box is gone.
bool CloseMessageBoxWithOk(HWND box, DWORD timeoutMs = 5000);

}  // namespace tqtest
