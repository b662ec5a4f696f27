#include "app/cmd_environment_win.h"

#include <windows.h>

#include <optional>
#include <string>

#include "base/cmd_file_win.h"
#include "base/file_open_win.h"
#include "app/cmd_info.h"
#include "base/temp_folder_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "driver/profile_locations.h"
#include "driver/spooler_printer_info_win.h"

namespace tq {
namespace {

// The path as a terminated string for the system; none when it holds a NUL, which the system
// would take for its end and so reach another file.
std::optional<std::u16string> SystemPath(std::u16string_view path) {
  if (path.find(u'\0') != std::u16string_view::npos) {
    return std::nullopt;
  }
  return std::u16string(path);
}

}  // namespace

bool WinCmdEnvironment::ReadCmdFile(std::u16string_view path, std::vector<std::uint8_t>& bytes) {
  const std::optional<std::u16string> systemPath = SystemPath(path);
  if (!systemPath) {
    return false;
  }
  CCmdFile file;
  std::span<const std::uint8_t> contents;
  if (!file.Read(systemPath->c_str(), contents)) {
    return false;
  }
  // The bytes are copied out before Release, so the caller's vector does not depend on what the
  // file object holds.
  bytes.assign(contents.begin(), contents.end());
  file.Release();
  return true;
}

std::u16string WinCmdEnvironment::TempDirectory() {
  const std::u16string folder = TempFolder();
  // A folder of kTextCapacity characters or more gives an empty text, for which CCmdInfo uses the
  // current directory.
  return folder.size() < kTextCapacity ? folder : std::u16string();
}

// The path comes from the command line: a pipe's server that it may name must not act as the
// user, neither when the file is tried nor when it is deleted.
bool WinCmdEnvironment::CanOpenForReading(std::u16string_view path) {
  return static_cast<bool>(OpenFileAsIdentified(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL));
}

bool WinCmdEnvironment::RemoveFile(std::u16string_view path) {
  return DeleteFileAsIdentified(path);
}

int WinCmdEnvironment::GetPrinterDriverAndPort(std::u16string_view printerName, Text260& driverName,
                                               Text260& portName) {
  // Without the leading :: this would call the method itself without end.
  return ::GetPrinterDriverAndPort(printerName, driverName, portName);
}

Answer WinCmdEnvironment::GetModelID(std::u16string_view printerName,
                                     std::u16string_view driverName, std::u16string& modelId) {
  Text260 model;
  const AnswerWatch watch(sources_.answers);
  ::GetModelID(sources_, printerName, driverName, model);
  modelId = model.Str();
  return !modelId.empty() || watch.AllAnswered() ? Answer::kAnswered : Answer::kNoAnswer;
}

}  // namespace tq
