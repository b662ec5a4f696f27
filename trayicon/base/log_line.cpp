/*
 * Builds the text of a log line in two independent parts, the prefix and the payload. The payload
 * functions narrow their text to ASCII first and end it with the line feed.
 */
#include "base/log_line.h"

#include <cstdio>

namespace tq {

std::string LogLinePrefix(std::uint32_t processId, std::uint32_t tickCount) {
  char buffer[64];
  // A tick count of 7385042 splits into 123 minutes, 5 seconds and 42 milliseconds: "
  // 123:05.042". Minutes are not wrapped into hours.
  const int length =
      std::snprintf(buffer, sizeof buffer, "%04X;%5u:%02u.%03u; ", processId, tickCount / 60000u,
                    (tickCount / 1000u) % 60u, tickCount % 1000u);
  return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string NarrowForLog(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  // Works by code unit, so a character stored as a surrogate pair becomes two question marks.
  for (char16_t c : text) {
    narrow += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return narrow;
}

std::string LogPayloadText(std::u16string_view text) {
  return NarrowForLog(text) + "\n";
}

std::string LogPayloadLabelText(std::u16string_view label, std::u16string_view text) {
  return NarrowForLog(label) + " : " + NarrowForLog(text) + "\n";
}

std::string LogPayloadLabelNumber(std::u16string_view label, std::int64_t number) {
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(number & 0xFFFFFFFF));
  return NarrowForLog(label) + " : " + std::to_string(low) + "\n";
}

}  // namespace tq
