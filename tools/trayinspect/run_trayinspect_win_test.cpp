#include <windows.h>

#include "run_trayinspect_win_test.h"

#include <sstream>

#include "base/temp_folder_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "kit_support_win.h"
#include "process_start_win.h"

namespace trayinspect {
namespace {

std::wstring TempFile(const wchar_t* name) {
  return std::wstring(tq::AsWide(tq::TempFolder())) + name;
}

// Without TRUE in the attributes the child could not use the handle, even though CreateProcessW is
// told to inherit.
tq::UniqueFile CreateInheritable(const std::wstring& path) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return tq::UniqueFile(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string ReadAndDelete(const std::wstring& path) {
  std::string text;
  {
    tq::UniqueFile in(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    char chunk[4096];
    DWORD read = 0;
    while (in && ReadFile(in.Get(), chunk, sizeof chunk, &read, nullptr) && read > 0) {
      text.append(chunk, read);
    }
  }
  DeleteFileW(path.c_str());
  // Console output ends its lines with CR LF on Windows.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

}  // namespace

Outcome RunTrayInspect(const std::wstring& arguments) {
  const std::wstring outPath = TempFile(L"tq_trayinspect.out");
  const std::wstring errPath = TempFile(L"tq_trayinspect.err");
  Outcome outcome;
  {
    tq::UniqueFile out = CreateInheritable(outPath);
    tq::UniqueFile err = CreateInheritable(errPath);
    if (!out || !err) {
      return outcome;
    }
    std::wstring line = L"\"" + tqtest::EnvironmentPath(L"TQ_TRAYINSPECT_EXE") + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out.Get();
    startup.hStdError = err.Get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    if (tqtest::CreateProcessRetried(line, true, 0, startup, process)) {
      tq::UniqueKernelHandle thread(process.hThread);
      tq::UniqueKernelHandle running(process.hProcess);
      WaitForSingleObject(running.Get(), 60000);
      DWORD code = 0;
      GetExitCodeProcess(running.Get(), &code);
      outcome.exitCode = static_cast<int>(code);
    }
  }
  outcome.out = ReadAndDelete(outPath);
  outcome.err = ReadAndDelete(errPath);
  return outcome;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace trayinspect
