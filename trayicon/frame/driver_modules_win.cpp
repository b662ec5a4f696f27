#include "frame/driver_modules_win.h"

#include "base/module_load_win.h"

namespace tq {

bool DriverModules::LoadResources(std::u16string_view path) {
  m_hResDll.Reset(LoadResourceModule(path));
  if (!m_hResDll || !resPath_.Assign(path)) {
    resPath_.Clear();
  }
  return static_cast<bool>(m_hResDll);
}

void DriverModules::LoadBitmaps(std::u16string_view path) {
  m_hBmpDll.Reset(path.empty() ? nullptr : LoadResourceModule(path));
  if (!m_hBmpDll || !bmpPath_.Assign(path)) {
    bmpPath_.Clear();
  }
}

void DriverModules::Release() {
  m_hResDll.Reset();
  m_hBmpDll.Reset();
}

}  // namespace tq
