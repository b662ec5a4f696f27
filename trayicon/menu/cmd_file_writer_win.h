// New command files for the programs this instance starts: a uniquely named file ("TQC" prefix) in
// the user's temporary folder, written whole or not at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tq {

// Creates the file and writes BYTES. 1 and the file's full path in PATH; 0 and an empty PATH when
// there are no bytes or the file cannot be made or written whole (no file is left behind).
int WriteNewCmdFile(std::span<const std::uint8_t> bytes, std::u16string& path);

// Deletes a command file written by WriteNewCmdFile; 1 when it is gone afterwards.
int DeleteCmdFile(std::u16string_view path);

}  // namespace tq
