// What `trayinspect check` takes from the system it runs on: the driver files as the profile
// lookups see them, whole profile sections, the driver's modules (Windows build only) and the
// installed printers (Windows build only).
#pragma once

#include <string>
#include <string_view>

#include "base/system_info.h"
#include "driver/profile_sources.h"
#include "findings.h"
#include "package_check.h"

namespace trayinspect {

// A path given on the command line as the package's files name it, and back: absolute, as the
// tray knows an installed driver's files. The native build names the host's files as Wine does, on
// drive Z: ("/tmp/pkg" is "Z:\tmp\pkg"), so that paths built from the driver's directory read as
// on Windows; the Windows build takes the full path of what it is given and shows it so.
std::u16string PackagePath(std::u16string_view hostPath);
std::u16string ShownPath(std::u16string_view packagePath);

// Fills the system's parts of a check: system, files, readFile, readSection and modules.
void UsePlatform(PackageCheck& check);

// The whole package of an installed printer, as the tray would use it. Native build: false,
// nothing checked.
bool CheckInstalledPrinter(const std::u16string& printer, Findings& findings);

}  // namespace trayinspect
