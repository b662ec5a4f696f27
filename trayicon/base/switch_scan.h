// The switches of this program's command lines and command files: a slash, the switch's name, an
// optional declared length, and the value in double quotes. The one scan that finds them, for the
// command line's parse and for whatever else reads text in this form (a Run value's command line).
#pragma once

#include <cstddef>
#include <string_view>

#include "base/fixed_text.h"

namespace tq {

// A switch name has at most this many characters; a longer one fails like a value that does not
// fit.
inline constexpr std::size_t kMaxSwitchNameLength = 79;

// The switch with that index in TEXT (scanned from its start on every call): the length of its
// value (its declared length when it has one), or -1 with both outputs empty when there is no such
// switch or its name or value does not fit.
int FindSwitch(std::u16string_view text, int index, Text260& name, Text260& value);

// The value of the first switch named WANTED (letter case of A to Z ignored, as the parse compares
// names) in TEXT, up to the first switch that cannot be taken; false, with VALUE empty, when there
// is none.
bool FindSwitchValue(std::u16string_view text, std::u16string_view wanted, Text260& value);

}  // namespace tq
