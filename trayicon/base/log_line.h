// The diagnostic log's line format: "PPPP;MMMMM:SS.mmm; payload\n" as 8-bit text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tq {

// "%04X;" of the process id, then "%5u:%02u.%03u; " of the millisecond tick count.
std::string LogLinePrefix(std::uint32_t processId, std::uint32_t tickCount);

// Payloads: "%s\n", "%s : %s\n" and "%s : %d\n". A 64-bit number is printed by its low 32 bits as
// a signed value.
std::string LogPayloadText(std::u16string_view text);
std::string LogPayloadLabelText(std::u16string_view label, std::u16string_view text);
std::string LogPayloadLabelNumber(std::u16string_view label, std::int64_t number);

// The log is plain ASCII: every UTF-16 code unit outside it is written as "?", so that a line never
// breaks off at a character the "C" locale cannot represent.
std::string NarrowForLog(std::u16string_view text);

}  // namespace tq
