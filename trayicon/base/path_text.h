// Paths as text: the one way the program takes a path apart.
#pragma once

#include <optional>
#include <string_view>

namespace tq {

// The directory part of PATH: what stands before its last SEPARATOR, without it ("C:\d\f.dll"
// gives "C:\d"; "\f.dll" gives ""). A path without the separator has no directory: the answer is
// nullopt, and each caller states what it takes instead.
std::optional<std::u16string_view> DirectoryOf(std::u16string_view path,
                                               char16_t separator = u'\\');

}  // namespace tq
