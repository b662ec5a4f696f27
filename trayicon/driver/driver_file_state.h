// Whether a file that a driver package names by its path is one the program takes. Modules are
// loaded and programs started by their absolute path alone, so a path that is not absolute counts
// as missing and is never looked for: it would name a file only by the current directory.
#pragma once

#include <string_view>

#include "driver/profile_sources.h"

namespace tq {

enum class DriverFileState {
  kPresent,      // an absolute path of an existing file or directory
  kMissing,      // an absolute path that names nothing
  kNotAbsolute,  // refused whatever it would name
};

DriverFileState DriverFileStateOf(const DriverFiles& files, std::u16string_view path);

}  // namespace tq
