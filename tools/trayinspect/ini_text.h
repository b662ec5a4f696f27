// A driver profile's text as INI sections and keys, with the line of each: where a finding points
// to. The native build also reads profile values through it in place of the system's profile
// reading (section and key names without regard to ASCII letter case, ';' comment lines, values
// trimmed and a pair of enclosing double quotes dropped, the first of a repeated key counted).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trayinspect {

class IniText {
 public:
  // Bytes from 0x80 on read as the characters of the same value.
  explicit IniText(std::string_view bytes);

  // 0 when there is no such section or key.
  std::size_t LineOfSection(std::u16string_view section) const;
  std::size_t LineOfKey(std::u16string_view section, std::u16string_view key) const;
  std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const;
  // The section's lines "key=value" each ended by a NUL, as the system hands a section out.
  std::u16string SectionText(std::u16string_view section) const;

 private:
  struct Line {
    std::size_t number;
    std::u16string section;  // the section it belongs to
    std::u16string key;      // empty for a line without "="
    std::u16string value;
    std::u16string text;  // the trimmed line
    bool header;
  };
  std::vector<Line> lines_;
};

}  // namespace trayinspect
