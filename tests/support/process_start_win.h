// Starting a program of a test under Wine. Now and then, under load, Wine refuses one of the
// processes a session creates; such a start is tried again a few times and said on the output,
// since it is the platform's doing and not the program's. A program that is not there is not
// tried again.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tqtest {

// CreateProcessW for COMMAND_LINE with INHERIT_HANDLES, FLAGS and STARTUP; false, with the
// system's error code in ERROR, once the last attempt was refused.
inline bool CreateProcessRetried(const std::wstring& commandLine, bool inheritHandles, DWORD flags,
                                 STARTUPINFOW& startup, PROCESS_INFORMATION& info,
                                 DWORD* error = nullptr) {
  constexpr int kAttempts = 4;
  for (int attempt = 1;; ++attempt) {
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, inheritHandles ? TRUE : FALSE, flags,
                       nullptr, nullptr, &startup, &info)) {
      return true;
    }
    const DWORD failed = GetLastError();
    const bool missing = failed == ERROR_FILE_NOT_FOUND || failed == ERROR_PATH_NOT_FOUND;
    if (!missing) {
      std::string shown(commandLine.size() * 3 + 1, '\0');
      shown.resize(static_cast<std::size_t>(
          WideCharToMultiByte(CP_UTF8, 0, commandLine.c_str(), static_cast<int>(commandLine.size()),
                              shown.data(), static_cast<int>(shown.size()), nullptr, nullptr)));
      std::printf("[note] start %d of %s refused with error %lu\n", attempt, shown.c_str(),
                  static_cast<unsigned long>(failed));
      std::fflush(stdout);
    }
    if (missing || attempt == kAttempts) {
      if (error != nullptr) {
        *error = failed;
      }
      return false;
    }
    Sleep(500);
  }
}

}  // namespace tqtest
