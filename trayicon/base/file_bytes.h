// Reading a whole file into memory, for the parsers of the core. The path is UTF-16; no
// <windows.h>.
#pragma once

#include <string>
#include <string_view>

namespace tq {

// Replaces `bytes` by the complete content of the regular file at `path`, read as raw bytes.
// False, with `bytes` empty, when the path is empty or holds a NUL, the file cannot be opened or is
// not a regular file, memory cannot be had, or not every byte could be read. An empty file gives
// true.
bool ReadFileBytes(std::u16string_view path, std::string& bytes);

}  // namespace tq
