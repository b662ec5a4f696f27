// The rules of the driver's utility calls that need nothing of the system: which menu entries are
// utility entries, how an entry's parameter names the module and the function, which functions
// are called, and the name of the per-printer semaphore that admits one call at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "driver/profile_sources.h"

namespace tq {

// An entry's parameter is the module path, this mark, and the function's number.
inline constexpr char16_t kUtyNumberMark[] = u" /U";

// The profile key, in the model's section, whose text marks the utility entries.
inline constexpr char16_t kUtilityProfileKey[] = u"UTILITY";

// Numbers 1 to 13 name the module's exports.
inline constexpr std::int32_t kUtyFirstNumber = 1;
inline constexpr std::int32_t kUtyLastNumber = 13;

// The exported name of function NUMBER, or nullptr outside 1 to 13.
const char* UtyExportName(std::int32_t number);

// True for the functions that are really called (1, 2, 3 and 11); the others are only looked up.
bool IsUtyCalled(std::int32_t number);

// The per-printer semaphore's name: the printer name with every backslash turned into a slash, so
// that a server's printer (\\server\queue) gives a valid object name (//server/queue).
std::u16string UtySemaphoreName(std::u16string_view printerName);

// Splits PARAM at its first " /U": the module path before it into DLL_PATH and the number after
// it, read as wcstol reads base 10 (no digits give 0). False (DLL_PATH empty) when there is no
// " /U" or the path does not fit 260 characters.
bool SplitUtyParam(std::u16string_view param, Text260& dllPath, std::int32_t& number);

// The model's "UTILITY" text of the printer's driver profile (the driver key's "Profile" in the
// setup data, asked for PRINTER_NAME): empty when there is none, or without a driver name or model
// identifier (then nothing is asked).
std::u16string UtilityTextOf(const ProfileSources& sources, std::u16string_view driverName,
                             std::u16string_view printerName, std::u16string_view modelId);

// Whether PARAM is a utility entry of the printer's driver: the driver profile (the driver key's
// "Profile" in the setup data, asked for PRINTER_NAME) has a non-empty "UTILITY" in the model's
// section and PARAM contains it (letter case counts). Empty driver name, model identifier or
// parameter are none without a question.
bool IsUtyCallEntry(const ProfileSources& sources, std::u16string_view driverName,
                    std::u16string_view printerName, std::u16string_view modelId,
                    std::u16string_view param);

}  // namespace tq
