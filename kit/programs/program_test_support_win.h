// Helpers of the tests of the kit's programs: command files, starting a program, its exit code.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle_win.h"
#include "process_start_win.h"

namespace tqkittest {

// A command file as the tray writes it: the text in UTF-16 LE and one NUL.
inline std::string CommandFileBytes(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text + L'\0') {
    bytes += static_cast<char>(c & 0xff);
    bytes += static_cast<char>((c >> 8) & 0xff);
  }
  return bytes;
}

// Writes BYTES to a file NAME in the temporary folder; its path, or empty.
inline std::wstring WriteTempFile(const std::wstring& name, const std::string& bytes) {
  wchar_t folder[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, folder);
  const std::wstring path = std::wstring(folder) + name;
  const tq::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file ||
      !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    return {};
  }
  return path;
}

// A started process; no handle when it could not be started.
struct Started {
  tq::UniqueKernelHandle process;
  DWORD pid = 0;
};

inline Started Start(const std::wstring& commandLine) {
  Started started;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (tqtest::CreateProcessRetried(commandLine, false, 0, startup, info)) {
    const tq::UniqueKernelHandle thread(info.hThread);
    started.process.Reset(info.hProcess);
    started.pid = info.dwProcessId;
  }
  return started;
}

// Exit code after the process ended, or -1 when it still runs after twenty seconds.
inline int ExitCodeOf(const Started& started) {
  if (WaitForSingleObject(started.process.Get(), 20000) != WAIT_OBJECT_0) {
    TerminateProcess(started.process.Get(), 99);
    return -1;
  }
  DWORD code = 0;
  GetExitCodeProcess(started.process.Get(), &code);
  return static_cast<int>(code);
}

}  // namespace tqkittest
