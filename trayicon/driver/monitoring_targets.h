// The rules of the monitoring targets, apart from the registry that holds them: key paths, result
// codes, the numbered subkey names and which targets a sweep removes. Each target is a numbered
// subkey "P" + 16 digits of a target key under HKEY_CURRENT_USER, shared with the other programs
// of the printer software.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/registry_paths.h"

// Results of FindTargetKey.
inline constexpr int kTargetFound = 0;
inline constexpr int kTargetNotFound = 1;
// Results of CreateTargetKey (kTargetKeyNotOpened also of FindTargetKey).
inline constexpr int kTargetCreated = 0;
inline constexpr int kTargetNoFreeNumber = 1;  // also: "Setting" did not read back as 0
inline constexpr int kTargetNameNotWritten = 2;
inline constexpr int kTargetSubkeyNotCreated = 3;
inline constexpr int kTargetKeyNotOpened = 4;
inline constexpr int kTargetKeyPathTooLong = 5;
inline constexpr int kTargetSubkeyPathTooLong = 6;
// Results of AddTarget besides the printer module's own.
inline constexpr int kAddTargetNotCreated = 1;
inline constexpr int kAddTargetNoModule = 4;
inline constexpr int kAddTargetNoExport = 5;
// Results of PurgeStaleTargets and DeleteKeyTree.
inline constexpr int kTargetsSwept = 0;
inline constexpr int kTargetSweepFailed = -1;
inline constexpr int kKeyTreeDeleted = 0;
inline constexpr int kKeyTreeFailed = -1;

// Subkeys are numbered from 0 up to this number.
inline constexpr int kHighestTargetNumber = 2147483646;

// The target key of the network flag: TVNTarget when set, TVLTarget when clear.
std::u16string_view TargetKeyOf(bool network);

// "%s\P%016d": the subkey name of NUMBER and its full path below TARGET_KEY; false when the path
// does not fit 260 characters.
bool FormatTargetPath(std::u16string_view targetKey, int number, tq::Text260& path,
                      std::u16string& subkeyName);

// What a sweep learned of a local target's printer from the spooler.
enum class TargetPrinterState {
  kNotFound,       // no such printer, on the spooler's evidence (driver/printer_presence.h)
  kNoAnswer,       // it did not open, and the spooler gave no evidence that it is gone
  kNoInformation,  // it exists, but its information could not be had
  kIncomplete,     // its information names no driver or no print processor
  kComplete,
};

// A local target is stale when its "Name" is missing or empty, or its printer is gone or
// incomplete; a printer that gives no answer, or whose information cannot be had, is given the
// benefit of the doubt. A network target is stale when its "Name" is missing or empty.
bool IsStaleLocalTarget(const std::optional<std::u16string>& name, TargetPrinterState printer);
bool IsStaleNetworkTarget(const std::optional<std::u16string>& name);

// A target is made in two steps, its key and then its "Name", by this program and by others; a
// target without "Name" may be one made a moment ago. A sweep looks at such a target again after
// this pause and deletes it only when it still has none.
inline constexpr std::uint32_t kUnnamedTargetGraceMs = 1000;
