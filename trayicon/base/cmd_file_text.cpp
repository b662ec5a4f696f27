/*
 * Converts command text to and from bytes with shifts and masks, so the result does not depend on
 * the machine's byte order. Encoding writes NUL units too, but decoding stops at the first.
 */
#include "base/cmd_file_text.h"

namespace tq {

std::u16string DecodeCmdFileText(std::span<const std::uint8_t> bytes) {
  std::u16string text;
  text.reserve((bytes.size() + 1) / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    // Bytes 2F 00 50 give 0x002F and then 0x0050, the text "/P".
    const std::uint8_t high = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const auto unit = static_cast<char16_t>(bytes[i] | (high << 8));
    if (unit == u'\0') {
      break;
    }
    text.push_back(unit);
  }
  return text;
}

std::vector<std::uint8_t> EncodeCmdFileText(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

}  // namespace tq
