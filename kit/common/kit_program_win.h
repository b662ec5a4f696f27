// What the sample driver's stand-in programs share: their arguments, the command file that "/FU"
// names, and the one record line that says what a program was given:
//   PROGRAM  PID  COMMAND LINE  COMMAND FILE  FILE BYTES
// PROGRAM is the program's own file name (TQLAUNCH.EXE, TQCOMP.EXE, TQDRVUPD.EXE); COMMAND FILE is
// empty without "/FU"; FILE BYTES are the file's bytes in hexadecimal (HexBytes), empty when there
// is no file or it cannot be read.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "base/unique_handle_win.h"
#include "kit_record_win.h"

namespace tqkit {

// The program's arguments as CommandLineToArgvW splits COMMAND_LINE, without the program itself.
inline std::vector<std::wstring> Arguments(const wchar_t* commandLine) {
  struct LocalFreer {
    void operator()(wchar_t** argv) const { LocalFree(argv); }
  };
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> argv(CommandLineToArgvW(commandLine, &count));
  std::vector<std::wstring> args;
  for (int i = 1; argv && i < count; ++i) {
    args.emplace_back(argv.get()[i]);
  }
  return args;
}

inline bool IsSwitch(const std::wstring& argument, const wchar_t* name) {
  return CompareStringOrdinal(argument.c_str(), -1, name, -1, TRUE) == CSTR_EQUAL;
}

// The argument after the first switch NAME (any letter case); empty when there is none.
inline std::wstring SwitchValue(const std::vector<std::wstring>& args, const wchar_t* name) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (IsSwitch(args[i], name)) {
      return args[i + 1];
    }
  }
  return {};
}

// The whole content of the file at PATH; false when it cannot be opened or read.
inline bool ReadFileBytes(const std::wstring& path, std::string& bytes) {
  bytes.clear();
  const tq::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return false;
  }
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr)) {
    if (read == 0) {
      return true;
    }
    bytes.append(chunk, read);
  }
  return false;
}

// The running program's file name, as it lies on disk.
inline std::wstring OwnFileName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring full(path, length < MAX_PATH ? length : 0);
  return full.substr(full.find_last_of(L"\\/") + 1);
}

// What a program was started with: its command line, and the command file "/FU" names with its
// bytes (read is false when there was a file name but no readable file).
struct ProgramStart {
  std::wstring commandLine;
  std::vector<std::wstring> args;
  std::wstring commandFile;
  std::string fileBytes;
  bool read = false;
};

// Reads what the running program was given and appends its record line.
inline ProgramStart RecordProgramStart() {
  ProgramStart start;
  start.commandLine = GetCommandLineW();
  start.args = Arguments(start.commandLine.c_str());
  start.commandFile = SwitchValue(start.args, L"/FU");
  start.read = !start.commandFile.empty() && ReadFileBytes(start.commandFile, start.fileBytes);
  AppendRecord({OwnFileName(), std::to_wstring(GetCurrentProcessId()), start.commandLine,
                start.commandFile, HexBytes(start.fileBytes)});
  return start;
}

}  // namespace tqkit
