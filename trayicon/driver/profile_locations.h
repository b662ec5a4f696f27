// Where a printer driver keeps its files: the driver profile, the printer, bitmap and resource
// modules and the launcher. Nothing is assumed: every answer comes from the driver's setup data,
// asked by printer name when one is known and else by driver name, with fixed fallbacks. Each
// operation returns 1 on success and 0 on failure and empties its output first; a text that does
// not fit 260 characters counts as missing. The caller passes the setup-data question and the
// driver's files (SOURCES).
#pragma once

#include <string_view>

#include "base/fixed_text.h"
#include "base/registry_paths.h"
#include "driver/profile_sources.h"

// The text of VALUE_NAME in the driver key. The model identifier takes no part in the question but
// must not be empty.
int GetDriverRegString(const tq::ProfileSources& sources, std::u16string_view valueName,
                       std::u16string_view driverName, std::u16string_view modelId,
                       std::u16string_view printerName, tq::Text260& text);

// "InstallPath" of an existing directory, ending in exactly one backslash.
int GetInstallPath(const tq::ProfileSources& sources, std::u16string_view driverName,
                   std::u16string_view modelId, std::u16string_view printerName,
                   tq::Text260& installPath);

// An existing file named by an absolute path: the driver key's VALUE_NAME, else the install
// directory followed by DEFAULT_FILE_NAME (tried only when that name is not empty). A path that is
// not absolute counts as missing.
int FindDriverFile(const tq::ProfileSources& sources, std::u16string_view valueName,
                   std::u16string_view defaultFileName, std::u16string_view driverName,
                   std::u16string_view modelId, std::u16string_view printerName, tq::Text260& path);

// The driver profile: an existing "Profile" file, else the profile key's value for the model
// (not tested for existence).
int GetDatPath(const tq::ProfileSources& sources, std::u16string_view driverName,
               std::u16string_view modelId, std::u16string_view printerName, tq::Text260& datPath);

// Module paths: the install directory (or "." without one) directly followed by the module's file
// name from the driver profile. The module file itself is not tested for existence.
int GetPrnDllPath(const tq::ProfileSources& sources, std::u16string_view driverName,
                  std::u16string_view modelId, std::u16string_view printerName, tq::Text260& path);
int GetBmpDllPath(const tq::ProfileSources& sources, std::u16string_view driverName,
                  std::u16string_view modelId, std::u16string_view printerName, tq::Text260& path);
int GetResDllPath(const tq::ProfileSources& sources, std::u16string_view driverName,
                  std::u16string_view modelId, std::u16string_view printerName, tq::Text260& path);

// The driver key's "ModelID", always asked by printer name: empty when there is none or the
// printer name is empty. Always returns 1.
int GetModelID(const tq::ProfileSources& sources, std::u16string_view printerName,
               std::u16string_view driverName, tq::Text260& modelId);
