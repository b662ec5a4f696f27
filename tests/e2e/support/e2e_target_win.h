// The command line of e2e_target.exe, the window program that the helpers' tests drive; it is
// built beside the test program.
#pragma once

#include <windows.h>

#include <string>

namespace tqe2e {

inline std::wstring TargetCommand(const std::wstring& arguments) {
  wchar_t own[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring folder = own;
  folder.resize(folder.find_last_of(L'\\') + 1);
  return L"\"" + folder + L"e2e_target.exe\" " + arguments;
}

}  // namespace tqe2e
