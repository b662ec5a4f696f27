/*
 * Loads the driver's resource and bitmap modules and keeps each handle in an owning member, which
 * stays empty when a load fails.
 */
#include "frame/driver_modules_win.h"

#include <string>

#include "base/wide_text_win.h"

namespace tq {

namespace {

HMODULE Load(std::u16string_view path) {
  const std::u16string modulePath(path);
  return LoadLibraryW(AsWide(modulePath));
}

}  // namespace

bool DriverModules::LoadResources(std::u16string_view path) {
  m_hResDll.Reset(Load(path));
  return static_cast<bool>(m_hResDll);
}

void DriverModules::LoadBitmaps(std::u16string_view path) {
  // An empty path must clear any earlier module too, so that Pictures falls back to the resource
  // module.
  m_hBmpDll.Reset(path.empty() ? nullptr : Load(path));
}

void DriverModules::Release() {
  m_hResDll.Reset();
  m_hBmpDll.Reset();
}

}  // namespace tq
