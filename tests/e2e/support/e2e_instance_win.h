// The tray program's instances as the end-to-end tests and the soak drive them: started, found by
// their frame window and their icon, followed through their own log lines, waited for until they
// run, and closed. The names and messages are the program's own (frame/main_frame_win.h).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "e2e_process_win.h"
#include "instance_table_read_win.h"

namespace tqe2e {

// A start-up waits up to 1.6 s and a close up to 2 s for Wine's tray; Wine starts a process in
// about 0.2 s once its server runs, slower when many start at once.
inline constexpr DWORD kStartTimeoutMs = 30000;
inline constexpr DWORD kEndTimeoutMs = 15000;
// From the start to a running instance: its window, its start-up and its icon.
inline constexpr DWORD kRunTimeoutMs = 60000;

// The line a start-up that runs writes.
inline constexpr char kRunningLine[] = "MainFrame.StartUp() : Result : 1";

// trayicon.exe from TQ_TRAYICON_EXE; empty when it is not set.
std::wstring TrayIconExe();

// The tray program with ARGUMENTS; an empty Process, with the system's error code in ERROR, when
// it cannot be started.
Process StartTray(const std::wstring& arguments, DWORD* error = nullptr);

// The frame window of the instance PROCESS_ID, waited for up to TIMEOUT_MS; nullptr when none.
HWND FrameOf(DWORD processId, DWORD timeoutMs = kStartTimeoutMs);

// The log's lines that PROCESS wrote, without id and time, in their order. When its start is
// known (StartProcess, StartTray) only lines written after it count: Wine hands a process id out
// again soon, and the lines of an earlier process with the id came before.
std::vector<std::string> LogLinesOf(const Process& process);
bool WaitForLogLine(const Process& process, const std::string& wanted, DWORD timeoutMs);
bool HasLine(const std::vector<std::string>& lines, const std::string& wanted);
std::size_t CountLines(const std::vector<std::string>& lines, const std::string& wanted);

// Waits until the instance PROCESS runs: its frame is there, its start-up logged the result 1 and
// the shell holds its icon. The frame, or nullptr when it does not run in time.
HWND WaitForRunning(const Process& process, DWORD timeoutMs = kRunTimeoutMs);

// Closes an instance as the printer software does, through its frame window, and waits for its
// end; one that does not end is killed. True when it ended by itself.
bool EndInstance(Process& process);

// A running instance: its process, its frame window and its icon's window in Wine's tray. One
// that still runs when its owner goes is ended as EndInstance does, so that a test that stops
// early leaves no instance to the next.
struct RunningInstance {
  RunningInstance() = default;
  RunningInstance(RunningInstance&&) = default;
  RunningInstance& operator=(RunningInstance&&) = default;
  ~RunningInstance() { EndInstance(process); }

  Process process;
  HWND frame = nullptr;  // nullptr when it does not run
  HWND icon = nullptr;   // nullptr when no icon of its own appeared in the tray
};

// Starts the tray program with ARGUMENTS, or COMMAND_LINE as a Run value holds it, and waits
// until it runs and its icon is in the tray.
RunningInstance StartRunning(const std::wstring& arguments);
RunningInstance StartRunningLine(const std::wstring& commandLine);

// The program's table under its default name.
const wchar_t* DefaultTableName();
// Its records; false when no instance holds it.
bool ReadTable(tqtest::InstanceTable& table);

}  // namespace tqe2e
