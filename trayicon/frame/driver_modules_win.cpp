/*
 * Holds the driver's resource module and an optional bitmap module, with the path of each.
 * LoadDriverModules fails only over the first.
 */
#include "frame/driver_modules_win.h"

#include "base/module_load_win.h"
#include "driver/profile_locations.h"

namespace tq {

bool DriverModules::LoadResources(std::u16string_view path) {
  m_hResDll.Reset(LoadResourceModule(path));
  // A path too long to store leaves the module loaded and the result true; just the stored path is
  // empty.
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
  // Take PicturesPath() before this: once the bitmap handle is gone, it gives the resource
  // module's path.
  m_hResDll.Reset();
  m_hBmpDll.Reset();
}

bool LoadDriverModules(const ProfileSources& sources, std::u16string_view driverName,
                       std::u16string_view modelId, std::u16string_view printerName,
                       std::u16string_view resourcePath, DriverModules& modules) {
  if (!modules.LoadResources(resourcePath)) {
    return false;
  }
  Text260 bmpPath;
  if (GetBmpDllPath(sources, driverName, modelId, printerName, bmpPath) != 0) {
    modules.LoadBitmaps(bmpPath.View());
  }
  return true;
}

}  // namespace tq
