// The check of a driver package: everything that would make the tray show or do less than the
// package intends, found through the tray's own code (its setup-data parser and questions, its
// profile lookups, its menu and utility rules) and reported as findings with file and line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/system_info.h"
#include "driver/profile_sources.h"
#include "findings.h"
#include "setupdata/setup_data_question.h"

namespace trayinspect {

// What the check asks of the driver's modules, each opened by its path. The Windows build opens
// them; the native build cannot, and its checks say nothing about modules' contents.
class ModuleProbe {
 public:
  virtual ~ModuleProbe() = default;
  virtual bool Opens(std::u16string_view path) const = 0;
  virtual bool HasExport(std::u16string_view path, const char* name) const = 0;
  virtual bool HasOrdinal(std::u16string_view path, unsigned ordinal) const = 0;
  // The length of string resource `id`; nothing when the module has none.
  virtual std::optional<std::size_t> StringLength(std::u16string_view path, unsigned id) const = 0;
  virtual bool HasBitmap(std::u16string_view path, unsigned id) const = 0;
  virtual bool HasIcon(std::u16string_view path, unsigned id) const = 0;
  virtual bool HasMenu(std::u16string_view path, unsigned id) const = 0;
};

struct PackageCheck {
  std::u16string setupDataFile;
  std::u16string driverDirectory;
  // Empty: the questions go by driver name, as the tray asks them when it knows no printer.
  std::u16string printerName;
  // Empty: every driver whose key the setup data declares.
  std::u16string driverName;
  // Empty: the driver key's "ModelID".
  std::u16string modelId;
  // Not empty: this profile instead of the one the tray's lookup finds.
  std::u16string profile;
  const tq::SystemInfo* system = nullptr;
  const tq::DriverFiles* files = nullptr;
  // Null: the questions are answered from setupDataFile alone.
  const tq::SetupDataQuestion* question = nullptr;
  const ModuleProbe* modules = nullptr;
  // A whole file's bytes; false when it cannot be read.
  std::function<bool(std::u16string_view path, std::string& bytes)> readFile;
  // A whole profile section, its lines each ended by a NUL, as the system hands it out.
  std::function<std::u16string(std::u16string_view profile, std::u16string_view section)>
      readSection;
  // For an installed printer, the registry as the tray reads it: the value of an entry in the menu
  // key under HKEY_LOCAL_MACHINE (nothing while that key does not open); empty: not asked.
  std::function<std::optional<std::u16string>(std::uint32_t id)> registryMenuValue;
  // Whether the ink-order URL key exists; nothing when that cannot be asked.
  std::optional<bool> inkOrderKeyExists;
  // Not empty: the add-on module the tray would load.
  std::u16string addOnModule;
};

void RunPackageCheck(const PackageCheck& check, Findings& findings);

}  // namespace trayinspect
