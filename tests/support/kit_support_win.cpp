/*
 * Finds the driver kit through the environment and runs its programs synchronously. The installer
 * call builds a quoted command line from the package folder and passes it to the general process
 * runner.
 */
#include "kit_support_win.h"

#include <windows.h>

#include "process_start_win.h"

namespace tqtest {

std::wstring EnvironmentPath(const wchar_t* name) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH);
  // When the buffer is too small, the returned length is the size needed, so MAX_PATH or more
  // means no usable text.
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring KitDir() {
  return EnvironmentPath(L"TQ_KIT_DIR");
}

std::wstring KitLoadRecordFile(const std::wstring& name) {
  const std::wstring package = KitDir();
  // Swaps the last folder: a package at C:\kit\package gives C:\kit\loadrecord\NAME.
  const size_t slash = package.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring()
                                     : package.substr(0, slash) + L"\\loadrecord\\" + name;
}

int RunProcess(const std::wstring& commandLine) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessRetried(commandLine, false, 0, startup, process)) {
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exitCode);
}

bool RunKitInstall(const std::wstring& arguments) {
  const std::wstring dir = KitDir();
  if (dir.empty()) {
    return false;
  }
  return RunProcess(L"\"" + dir + L"\\kitinstall.exe\" " + arguments) == 0;
}

}  // namespace tqtest
