// Choice of the driver's resource module by the user's language: the driver profile's "Language"
// section lists the languages, each listed section names its module under "ResDll", and the
// module must be present in the profile's directory.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/fixed_text.h"

// The US English language identifier, tried when the user's language has no module.
inline constexpr std::uint16_t kLanguageUsEnglish = 0x0409;

// 0 and the chosen section's "ResDll" file name, or -1 (nothing chosen, nothing read, or a value
// that fills the buffer and so may be cut short). `name` is emptied first.
int ReadResDllName(std::u16string_view profilePath, tq::Text260& name);
// The same for a given user language instead of the user's default language.
int ReadResDllName(std::u16string_view profilePath, std::uint16_t userLanguage, tq::Text260& name);

// The section whose module is present: the user's language, else US English, else the first
// listed one. Fails when the path is empty, the "Language" section lists nothing, or no listed
// module is present. `section` is emptied first.
bool SelectLanguageSection(std::u16string_view profilePath, tq::Text260& section);
bool SelectLanguageSection(std::u16string_view profilePath, std::uint16_t userLanguage,
                           tq::Text260& section);

// The listed section that best matches `languageId`, whether or not its module is present.
bool FindLanguageSection(std::u16string_view profilePath, std::uint16_t languageId,
                         tq::Text260& section);

// The first listed section whose module is present.
bool FindAnyLanguageSection(std::u16string_view profilePath, tq::Text260& section);

// True when the module file exists in the profile's directory (the profile path up to its last
// backslash). A profile path without a backslash but with a slash has its directory up to the last
// slash; a bare file name has no known directory, and no module counts as present there.
bool IsResDllPresent(std::u16string_view moduleName, std::u16string_view profilePath);
