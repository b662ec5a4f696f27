// The text of a command file: UTF-16 little-endian, ending at the first NUL or at the end of the
// data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// Command files larger than this are refused as unreadable. It is the longest command line the
// system passes (32767 characters and a terminator), so a command file can hold whatever a command
// line can, the quadratic switch scan stays as bounded as it is for a command line, and the size
// with the two terminating zero bytes always fits a 32-bit count.
inline constexpr std::uint32_t kMaxCmdFileBytes = 65536;

// Decodes the bytes as UTF-16 LE up to the first NUL code unit. An odd last byte is the low byte of
// a last code unit whose high byte is zero (the zero bytes that follow the data in the reader's
// buffer). A byte-order mark is kept: the switch scan passes over it like any other text.
std::u16string DecodeCmdFileText(std::span<const std::uint8_t> bytes);

// The reverse, for writers of command files: UTF-16 LE without a byte-order mark or terminator.
std::vector<std::uint8_t> EncodeCmdFileText(std::u16string_view text);

}  // namespace tq
