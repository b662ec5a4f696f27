#include "driver/driver_file_state.h"

#include "base/path_text.h"

namespace tq {

DriverFileState DriverFileStateOf(const DriverFiles& files, std::u16string_view path) {
  if (!IsAbsolutePath(path)) {
    return DriverFileState::kNotAbsolute;
  }
  return files.Exists(path) ? DriverFileState::kPresent : DriverFileState::kMissing;
}

}  // namespace tq
