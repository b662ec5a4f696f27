/*
 * Puts the system's version and directory queries behind one shared object that holds no state, so
 * a failed call can succeed when asked again.
 */
#include "base/system_info_win.h"

#include <windows.h>

#include <vector>

#include "base/wide_text_win.h"

namespace tq {
namespace {

class RunningSystemInfo final : public SystemInfo {
 public:
  bool QueryVersion(OsVersion& version) const override {
    OSVERSIONINFOW info = {};
    // GetVersionExW fails unless the structure's size is filled in first.
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) {
      return false;
    }
#pragma GCC diagnostic pop
    version.platformId = info.dwPlatformId;
    version.major = info.dwMajorVersion;
    version.minor = info.dwMinorVersion;
    return true;
  }

  std::u16string SystemDirectory() const override {
    const UINT needed = GetSystemDirectoryW(nullptr, 0);
    if (needed == 0) {
      return {};
    }
    std::vector<wchar_t> buffer(needed + 1, L'\0');
    const UINT length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    // A success returns the length without the terminator, so a result as large as the buffer
    // means the path did not fit.
    if (length == 0 || length >= buffer.size()) {
      return {};
    }
    return std::u16string(AsU16(buffer.data()), length);
  }
};

}  // namespace

const SystemInfo& CurrentSystemInfo() {
  static const RunningSystemInfo running;
  return running;
}

}  // namespace tq
