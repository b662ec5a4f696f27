// How the driver's modules come into the process. Nothing is looked for in the current directory
// or on PATH: the process searches only the system directory, a driver module is taken only by its
// absolute path with its imports from its own folder and the system directory, and a module that
// only supplies resources is mapped without running any of its code.
#pragma once

#include <windows.h>

#include <string_view>

namespace tq {

// Sets the process's module search order to the system directory alone. Called first thing in the
// process, before anything loads a module by name; false when the system refuses.
bool RestrictModuleSearch();

// A driver module whose code the program calls (printer, utility and add-on modules). A path that
// is not absolute is refused as a missing module is: null, with ERROR_MOD_NOT_FOUND, and a log
// line that names it.
HMODULE LoadDriverModule(std::u16string_view path);

// A module that only supplies resources (menus, strings, icons, bitmaps): mapped as an image
// resource, so that no entry point or import of it runs. Relative paths are refused as above. The
// handle works with the resource functions and is freed with FreeLibrary.
HMODULE LoadResourceModule(std::u16string_view path);

}  // namespace tq
