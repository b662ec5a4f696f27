#include "base/module_load_win.h"

#include <string>

#include "base/log.h"
#include "base/path_text.h"
#include "base/wide_text_win.h"

namespace tq {
namespace {

// Imports of a driver module come from its own folder and the system directory, nowhere else.
constexpr DWORD kDriverModuleSearch =
    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
constexpr DWORD kResourceModuleLoad = LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE;

HMODULE Load(std::u16string_view path, DWORD flags) {
  const std::u16string modulePath(path);
  if (!IsAbsolutePath(path)) {
    LogWriteStr(u"module path not absolute, not loaded", modulePath.c_str());
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return LoadLibraryExW(AsWide(modulePath), nullptr, flags);
}

}  // namespace

bool RestrictModuleSearch() {
  return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

HMODULE LoadDriverModule(std::u16string_view path) {
  return Load(path, kDriverModuleSearch);
}

HMODULE LoadResourceModule(std::u16string_view path) {
  return Load(path, kResourceModuleLoad);
}

}  // namespace tq
