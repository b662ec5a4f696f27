// What the portable core needs to know of the running system, behind a small interface so that
// every answer can be chosen in tests and by the inspection tool.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tq {

// Platform ids as the system reports them.
inline constexpr std::uint32_t kPlatformWin9x = 1;  // VER_PLATFORM_WIN32_WINDOWS
inline constexpr std::uint32_t kPlatformNt = 2;     // VER_PLATFORM_WIN32_NT

struct OsVersion {
  std::uint32_t platformId = 0;
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // The version query; false when the system does not answer.
  virtual bool QueryVersion(OsVersion& version) const = 0;
  // The Windows system directory without a trailing backslash; empty when it cannot be had.
  virtual std::u16string SystemDirectory() const = 0;
};

// Fixed answers, for tests and for inspecting a file as another system would read it.
class FixedSystemInfo final : public SystemInfo {
 public:
  FixedSystemInfo(OsVersion version, std::u16string systemDirectory, bool versionAnswers = true)
      : version_(version),
        systemDirectory_(std::move(systemDirectory)),
        versionAnswers_(versionAnswers) {}
  bool QueryVersion(OsVersion& version) const override {
    if (versionAnswers_) {
      version = version_;
    }
    return versionAnswers_;
  }
  std::u16string SystemDirectory() const override { return systemDirectory_; }

 private:
  OsVersion version_;
  std::u16string systemDirectory_;
  bool versionAnswers_;
};

}  // namespace tq
