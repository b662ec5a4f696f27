// Whether a driver file is there: a find-first-file search on the path finds an entry (a file or a
// directory); nothing else about the entry is tested.
#pragma once

#include <string_view>

bool IsFileExist(std::u16string_view path);
