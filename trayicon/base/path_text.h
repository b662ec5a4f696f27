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

// Whether PATH names one place whatever the current directory and the search path are: a drive
// letter, a colon and a separator ("C:\d\f.dll", "C:/d/f.dll"), or two separators and a name (a
// share or a device: "\\server\share\f.dll"). "f.dll", ".\f.dll", "\d\f.dll" (the current drive's
// root) and "C:f.dll" (that drive's current directory) are relative. A path with a NUL in it is
// none: the system would end it there.
bool IsAbsolutePath(std::u16string_view path);

}  // namespace tq
