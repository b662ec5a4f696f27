// The local monitoring targets' key locked for a test: this user may read it but not make a target
// in it, as a registry whose rights an administrator changed, or a key another program holds.
#pragma once

#include <windows.h>
#include <sddl.h>

#include "base/unique_handle_win.h"

namespace tqtest {

// The local targets' key, which lets this user read it but not make targets in it, while the object
// lives: then no target is found or made for a new printer.
class TargetsLocked {
 public:
  TargetsLocked() {
    RegCreateKeyExW(HKEY_CURRENT_USER, kLocalTargets, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    key_.Put(), nullptr);
    // Everyone may read; nobody may make a subkey or set a value.
    const wchar_t sddl[] = L"D:(D;;0x6;;;WD)(A;;GA;;;WD)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    locked_ = key_ &&
              ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                   &descriptor, nullptr) &&
              RegSetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    LocalFree(descriptor);
  }
  ~TargetsLocked() {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GA;;;WD)", SDDL_REVISION_1,
                                                             &descriptor, nullptr)) {
      RegSetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, descriptor);
      LocalFree(descriptor);
    }
  }
  TargetsLocked(const TargetsLocked&) = delete;
  TargetsLocked& operator=(const TargetsLocked&) = delete;
  bool Locked() const { return locked_; }

 private:
  static constexpr wchar_t kLocalTargets[] = L"Software\\TOLVA\\KVX3\\KVXData\\TVLTarget";
  tq::UniqueKey key_;
  bool locked_ = false;
};

}  // namespace tqtest
