// The driver's resource module and the module its pictures come from, held while the frame starts
// up: the menu, its texts, the icons and the entries' pictures are taken from them, and all of
// those stay valid once both are freed. Both are mapped as image resources: none of their code
// runs.
#pragma once

#include <windows.h>

#include <string_view>

#include "base/fixed_text.h"
#include "base/unique_handle_win.h"
#include "driver/profile_sources.h"

namespace tq {

class DriverModules {
 public:
  // Loads the resource module; false when it does not load.
  bool LoadResources(std::u16string_view path);
  // Loads the bitmap module of PATH; without one that loads, the resource module supplies the
  // pictures.
  void LoadBitmaps(std::u16string_view path);
  // Frees the resource module, then the bitmap module.
  void Release();

  HMODULE Resources() const { return m_hResDll.Get(); }
  // The bitmap module when it loaded, else the resource module.
  HMODULE Pictures() const { return m_hBmpDll ? m_hBmpDll.Get() : m_hResDll.Get(); }
  // The path of that module, so that it can be loaded again just for the pictures.
  std::u16string_view PicturesPath() const { return m_hBmpDll ? bmpPath_.View() : resPath_.View(); }

 private:
  Text260 resPath_;
  Text260 bmpPath_;
  UniqueModule m_hResDll;
  // Held only when the bitmap module is a module of its own.
  UniqueModule m_hBmpDll;
};

// Loads the resource module of RESOURCE_PATH into MODULES and the bitmap module that the driver's
// profile names for the printer (without one that loads, the resource module supplies the
// pictures); false when the resource module does not load.
bool LoadDriverModules(const ProfileSources& sources, std::u16string_view driverName,
                       std::u16string_view modelId, std::u16string_view printerName,
                       std::u16string_view resourcePath, DriverModules& modules);

}  // namespace tq
