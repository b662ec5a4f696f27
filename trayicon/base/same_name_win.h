// How the system compares the names it keeps: printers, ports, the table's printer keys and the
// monitoring targets' "Name" values are the same name when its locale-aware comparison, ignoring
// letter case, says so.
#pragma once

#include <string_view>

namespace tq {

bool SameName(std::u16string_view a, std::u16string_view b);

}  // namespace tq
