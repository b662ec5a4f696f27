/*
 * Gives the tray's command-file code real files to work on, and answers its printer questions as
 * if nothing were installed. Reading, probing and deleting share one test for a regular file, then
 * hand the path to the standard library as UTF-8. No state is kept between calls, so they may come
 * in any order; a failure shows as false or an empty text.
 */
#include "file_cmd_environment.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "base/cmd_file_text.h"
#include "base/text_util.h"

namespace trayinspect {
namespace {

std::filesystem::path ToPath(std::u16string_view path) {
  return std::filesystem::path(tq::ToUtf8(path));
}

// Only regular files count: a directory is neither read nor deleted as a command file. A path with
// a NUL in it would name another file once the system cut it there.
bool IsRegularFile(std::u16string_view path) {
  // With an error code passed in, a missing or unreachable path gives false instead of an
  // exception.
  std::error_code error;
  return !path.empty() && path.find(u'\0') == std::u16string_view::npos &&
         std::filesystem::is_regular_file(ToPath(path), error);
}

}  // namespace

// Data is gathered in a local vector and moved out at the end, so bytes keeps its old content on
// every false return.
bool FileCmdEnvironment::ReadCmdFile(std::u16string_view path, std::vector<std::uint8_t>& bytes) {
  if (!IsRegularFile(path)) {
    return false;
  }
  std::ifstream in(ToPath(path), std::ios::binary);
  if (!in) {
    return false;
  }
  std::vector<std::uint8_t> data;
  char buffer[4096];
  // The last, short read sets the fail state but still delivers bytes, so gcount() keeps the tail:
  // 5000 bytes arrive as 4096 and then 904.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    data.insert(data.end(), buffer, buffer + in.gcount());
    // Checked after each block, so an oversized file is given up at most one block past the limit.
    // Exactly the limit still passes.
    if (data.size() > tq::kMaxCmdFileBytes) {
      return false;
    }
  }
  if (in.bad()) {
    return false;
  }
  bytes = std::move(data);
  return true;
}

std::u16string FileCmdEnvironment::TempDirectory() {
  std::error_code error;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(error);
  if (error || dir.empty()) {
    return {};
  }
  // Joining an empty name adds the closing separator if it is not there yet, so a file name can be
  // appended directly.
  std::u16string text = tq::FromUtf8((dir / "").string());
  return text.size() < tq::kTextCapacity ? text : std::u16string();
}

bool FileCmdEnvironment::CanOpenForReading(std::u16string_view path) {
  return IsRegularFile(path) && std::ifstream(ToPath(path), std::ios::binary).good();
}

bool FileCmdEnvironment::RemoveFile(std::u16string_view path) {
  std::error_code error;
  return IsRegularFile(path) && std::filesystem::remove(ToPath(path), error);
}

// Both texts are cleared so that a caller's earlier values cannot pass for an answer.
int FileCmdEnvironment::GetPrinterDriverAndPort(std::u16string_view, tq::Text260& driverName,
                                                tq::Text260& portName) {
  driverName.Clear();
  portName.Clear();
  return 0;
}

// The question counts as answered, with an empty model as the result.
tq::Answer FileCmdEnvironment::GetModelID(std::u16string_view, std::u16string_view,
                                          std::u16string& modelId) {
  modelId.clear();
  return tq::Answer::kAnswered;
}

}  // namespace trayinspect
