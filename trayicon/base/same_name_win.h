// How the system compares the names it keeps: printers, ports, the table's printer keys and the
// monitoring targets' "Name" values are the same name when they are equal code unit for code unit
// once each is taken to upper case (CompareStringOrdinal ignoring case), as the spooler and the
// registry compare them. The user's locale plays no part: a comparison by language would tell "I"
// from "i" under Turkish rules, and take a letter with a combining accent, or a name with a soft
// hyphen, for another name the spooler keeps apart.
#pragma once

#include <string_view>

namespace tq {

bool SameName(std::u16string_view a, std::u16string_view b);

}  // namespace tq
