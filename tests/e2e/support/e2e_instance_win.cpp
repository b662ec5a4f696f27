/*
 * Starts the tray program, follows it through its log and its windows, and closes it again.
 * StartRunningLine chains the steps: it starts the process, lets WaitForRunning poll until frame,
 * log line and shell icon agree, then looks for the tray window. The log is one file for all
 * instances, so each check rereads it and keeps the payloads of the process asked about.
 */
#include "e2e_instance_win.h"

#include <algorithm>

#include "base/log_file_win.h"
#include "base/wide_text_win.h"
#include "e2e_log_win.h"
#include "e2e_tray_win.h"
#include "e2e_wait.h"
#include "e2e_window_win.h"
#include "frame/instance_table.h"
#include "frame/main_frame_win.h"

namespace tqe2e {
namespace {

std::vector<std::string> ReadLog() {
  return ReadLogLines(tq::AsWide(tq::ChooseLogPath().CStr()));
}

template <typename Lines>
bool WaitForLine(Lines lines, const std::string& wanted, DWORD timeoutMs) {
  // LINES is called again at each poll, so text logged during the wait is seen.
  return tqtest::WaitUntil(timeoutMs, [&] { return HasLine(lines(), wanted); });
}

}  // namespace

std::wstring TrayIconExe() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"TQ_TRAYICON_EXE", buffer, MAX_PATH);
  // For a value that does not fit, the system returns the size needed, at least MAX_PATH, and
  // leaves no usable path; that counts as not set.
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

Process StartTray(const std::wstring& arguments, DWORD* error) {
  return StartProcess(L"\"" + TrayIconExe() + L"\" " + arguments, error);
}

HWND FrameOf(DWORD processId, DWORD timeoutMs) {
  return WaitForTopLevelWindow(tq::kFrameClassName, tq::kFrameTitle, processId, timeoutMs);
}

std::vector<std::string> LogLinesOf(const Process& process) {
  DWORD startTick = 0;
  return process.StartTick(startTick) ? LogPayloadsOf(ReadLog(), process.Id(), startTick)
                                      : LogPayloadsOf(ReadLog(), process.Id());
}

bool WaitForLogLine(const Process& process, const std::string& wanted, DWORD timeoutMs) {
  return WaitForLine([&] { return LogLinesOf(process); }, wanted, timeoutMs);
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  return CountLines(lines, wanted) > 0;
}

std::size_t CountLines(const std::vector<std::string>& lines, const std::string& wanted) {
  // Whole lines are compared: "CmdLine : /R" does not match a wanted "CmdLine".
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), wanted));
}

HWND WaitForRunning(const Process& process, DWORD timeoutMs) {
  const HWND frame =
      WaitUntilRunning(process, tq::kFrameClassName, tq::kFrameTitle, timeoutMs, [&](HWND window) {
        return HasLine(LogLinesOf(process), kRunningLine) && ShellHasIcon(window);
      });
  return frame;
}

bool EndInstance(Process& process) {
  if (!process.Running()) {
    return true;
  }
  // Timeout 0 asks for a frame that exists now; without one the process is killed below.
  const HWND frame = FrameOf(process.Id(), 0);
  // Posted, not sent, so a hung frame cannot block the caller and the timed wait stays the limit.
  if (frame != nullptr && PostMessageW(frame, WM_CLOSE, 0, 0) &&
      process.WaitForExit(kEndTimeoutMs)) {
    return true;
  }
  process.Kill();
  return false;
}

RunningInstance StartRunningLine(const std::wstring& commandLine) {
  RunningInstance running;
  // Taken before the start: an icon already in this list would not count as new.
  const std::vector<HWND> before = TrayIconWindows();
  running.process = StartProcess(commandLine);
  running.frame = WaitForRunning(running.process);
  if (running.frame != nullptr) {
    // The shell holds the icon by now; the tray's window for it follows.
    running.icon = WaitForNewTrayIcon(before, kStartTimeoutMs);
  }
  return running;
}

RunningInstance StartRunning(const std::wstring& arguments) {
  return StartRunningLine(L"\"" + TrayIconExe() + L"\" " + arguments);
}

const wchar_t* DefaultTableName() {
  return tq::AsWide(tq::kDefaultMapFileName);
}

bool ReadTable(tqtest::InstanceTable& table) {
  return tqtest::ReadInstanceTable(DefaultTableName(), table);
}

}  // namespace tqe2e
