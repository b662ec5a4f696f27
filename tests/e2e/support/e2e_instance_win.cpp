/*
 * Starts, watches and ends tray program instances for the end-to-end tests. An instance is
 * recognised by its frame window and by the log lines carrying its process id, so several can run
 * side by side. Waiting for the running state combines both with the shell's icon, and ending goes
 * through the frame window before force is used.
 */
#include "e2e_instance_win.h"

#include "base/log_file_win.h"
#include "base/wide_text_win.h"
#include "e2e_log_win.h"
#include "e2e_tray_win.h"
#include "e2e_window_win.h"
#include "frame/instance_table.h"
#include "frame/main_frame_win.h"

namespace tqe2e {

std::wstring TrayIconExe() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"TQ_TRAYICON_EXE", buffer, MAX_PATH);
  // A buffer that is too small makes the call return the size needed, which is not below MAX_PATH;
  // that and an unset variable both give an empty path.
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

Process StartTray(const std::wstring& arguments, DWORD* error) {
  return StartProcess(L"\"" + TrayIconExe() + L"\" " + arguments, error);
}

HWND FrameOf(DWORD processId, DWORD timeoutMs) {
  return WaitForTopLevelWindow(tq::kFrameClassName, tq::kFrameTitle, processId, timeoutMs);
}

std::vector<std::string> LogLinesOf(DWORD processId) {
  return LogPayloadsOf(ReadLogLines(tq::AsWide(tq::ChooseLogPath().CStr())), processId);
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const std::string& line : lines) {
    if (line == wanted) {
      return true;
    }
  }
  return false;
}

bool WaitForLogLine(DWORD processId, const std::string& wanted, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  // The log is read afresh on each round, and once even with a timeout of 0.
  while (!HasLine(LogLinesOf(processId), wanted)) {
    if (GetTickCount64() >= end) {
      return false;
    }
    Sleep(50);
  }
  return true;
}

HWND WaitForRunning(const Process& process, DWORD timeoutMs) {
  return WaitUntilRunning(
      process, tq::kFrameClassName, tq::kFrameTitle, timeoutMs, [&](HWND frame) {
        // The frame alone is not enough: the log line and the icon must be there too, or a test
        // could act on a half-started instance.
        return HasLine(LogLinesOf(process.Id()), kRunningLine) && ShellHasIcon(frame);
      });
}

RunningInstance StartRunning(const std::wstring& arguments) {
  RunningInstance running;
  running.process = StartTray(arguments);
  running.frame = WaitForRunning(running.process);
  return running;
}

bool EndInstance(Process& process) {
  // An instance that has already ended counts as success. False means that it had to be killed, so
  // the caller's check fails but no process is left for later tests.
  if (!process.Running()) {
    return true;
  }
  const HWND frame = FrameOf(process.Id(), 0);
  if (frame != nullptr && PostMessageW(frame, WM_CLOSE, 0, 0) &&
      process.WaitForExit(kEndTimeoutMs)) {
    return true;
  }
  process.Kill();
  return false;
}

const wchar_t* DefaultTableName() {
  return tq::AsWide(tq::kDefaultMapFileName);
}

bool ReadTable(InstanceTable& table) {
  return ReadInstanceTable(DefaultTableName(), table);
}

}  // namespace tqe2e
