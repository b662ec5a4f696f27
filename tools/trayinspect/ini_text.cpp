/*
 * Splits the bytes into lines once, in the constructor, and answers each question by walking the
 * kept lines. Each kept line carries the section it stands in, with an empty name before the first
 * header. Lookups take the first match in file order, so sections repeated under one name act as
 * one.
 */
#include "ini_text.h"

#include "base/text_util.h"

namespace trayinspect {

IniText::IniText(std::string_view bytes) {
  std::u16string section;
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      end = bytes.size();
    }
    // Counted before blank and comment lines are dropped, so that the numbers stay those of the
    // file.
    ++number;
    std::u16string raw;
    for (std::size_t i = start; i < end; ++i) {
      // Without the cast a byte such as 0xE9 could be sign-extended to 0xFFE9 where char is
      // signed.
      raw.push_back(static_cast<unsigned char>(bytes[i]));
    }
    start = end + 1;
    const std::u16string text(tq::TrimWhiteSpace(raw));
    if (text.empty() || text.front() == u';') {
      continue;
    }
    // A line with "[" but no "]" is kept as an ordinary line and does not change the section. Text
    // after the first "]" is not part of the name.
    if (text.front() == u'[' && text.find(u']') != std::u16string::npos) {
      section = text.substr(1, text.find(u']') - 1);
      lines_.push_back({number, section, u"", u"", text, true});
      continue;
    }
    // The first "=" splits the line: "A=B=C" gives the key A and the value B=C.
    const std::size_t equals = text.find(u'=');
    std::u16string key;
    std::u16string value;
    if (equals != std::u16string::npos) {
      key = tq::TrimWhiteSpace(std::u16string_view(text).substr(0, equals));
      value = tq::TrimWhiteSpace(std::u16string_view(text).substr(equals + 1));
      // The length test keeps a value that is one lone quote from being taken for a pair.
      if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
        value = value.substr(1, value.size() - 2);
      }
    }
    // A line without "=" is kept with an empty key: SectionText() hands it out, while the key
    // lookups pass over it.
    lines_.push_back({number, section, key, value, text, false});
  }
}

std::size_t IniText::LineOfSection(std::u16string_view section) const {
  for (const Line& line : lines_) {
    if (line.header && tq::EqualsIgnoreAsciiCase(line.section, section)) {
      return line.number;
    }
  }
  return 0;
}

std::size_t IniText::LineOfKey(std::u16string_view section, std::u16string_view key) const {
  for (const Line& line : lines_) {
    if (!line.header && !line.key.empty() && tq::EqualsIgnoreAsciiCase(line.section, section) &&
        tq::EqualsIgnoreAsciiCase(line.key, key)) {
      return line.number;
    }
  }
  return 0;
}

std::optional<std::u16string> IniText::Value(std::u16string_view section,
                                             std::u16string_view key) const {
  for (const Line& line : lines_) {
    if (!line.header && !line.key.empty() && tq::EqualsIgnoreAsciiCase(line.section, section) &&
        tq::EqualsIgnoreAsciiCase(line.key, key)) {
      return line.value;
    }
  }
  // Tells a missing key apart from a key with an empty value.
  return std::nullopt;
}

std::u16string IniText::SectionText(std::u16string_view section) const {
  std::u16string text;
  for (const Line& line : lines_) {
    if (!line.header && tq::EqualsIgnoreAsciiCase(line.section, section)) {
      text += line.text;
      text.push_back(u'\0');
    }
  }
  return text;
}

}  // namespace trayinspect
