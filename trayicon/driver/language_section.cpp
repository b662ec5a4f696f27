#include "driver/language_section.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/text_util.h"

namespace tq {

std::optional<SectionText> ReadWholeSection(const SectionRead& read) {
  for (std::uint32_t bytes = kSectionFirstBytes;; bytes = std::min(2 * bytes, kSectionMaxBytes)) {
    const std::uint32_t capacity = bytes / sizeof(char16_t);
    std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[capacity]());
    if (!buffer) {
      return std::nullopt;
    }
    const std::uint32_t length = read(buffer.get(), capacity);
    if (length != capacity - 2) {
      SectionText section;
      section.text = std::u16string_view(buffer.get(), length < capacity ? length : capacity - 1);
      section.buffer = std::move(buffer);
      return section;
    }
    if (bytes == kSectionMaxBytes) {
      return std::nullopt;
    }
  }
}

namespace {

constexpr std::uint16_t kPrimaryEnglish = 0x09;

}  // namespace

std::uint16_t ParseHexField(std::u16string_view field) {
  std::uint16_t value = 0;
  for (char16_t c : field) {
    const int digit = HexDigitValue(c);
    if (digit >= 0) {
      // The sum is an int and the cast keeps its low 16 bits, so older digits fall off the top:
      // 0x1234 followed by 5 gives 0x12345, stored as 0x2345.
      value = static_cast<std::uint16_t>(value * 16 + digit);
    }
  }
  return value;
}

LanguageEntry ParseLanguageEntry(std::u16string_view line) {
  LanguageEntry entry;
  const std::size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) {
    entry.sectionName = line;
    return entry;
  }
  entry.sectionName = line.substr(0, equals);
  const std::u16string_view fields = line.substr(equals + 1);
  const std::size_t firstComma = fields.find(u',');
  entry.primary = ParseHexField(fields.substr(0, firstComma));
  if (firstComma != std::u16string_view::npos) {
    const std::u16string_view rest = fields.substr(firstComma + 1);
    entry.sublanguage = ParseHexField(rest.substr(0, rest.find(u',')));
  }
  return entry;
}

std::vector<LanguageEntry> SplitLanguageSection(std::u16string_view sectionText) {
  std::vector<LanguageEntry> entries;
  std::size_t position = 0;
  while (position < sectionText.size() && sectionText[position] != u'\0') {
    std::size_t end = sectionText.find(u'\0', position);
    if (end == std::u16string_view::npos) {
      end = sectionText.size();
    }
    entries.push_back(ParseLanguageEntry(sectionText.substr(position, end - position)));
    // May land one past the size when the last line has no NUL; the loop tests the size before it
    // reads a character, so the split ends there.
    position = end + 1;
  }
  return entries;
}

std::optional<std::size_t> ChooseLanguageEntry(std::span<const LanguageEntry> entries,
                                               std::uint16_t languageId) {
  if (entries.empty()) {
    return std::nullopt;
  }
  const std::uint16_t primary = PrimaryLanguageOf(languageId);
  const std::uint16_t sublanguage = SublanguageOf(languageId);
  std::optional<std::size_t> primaryMatch;
  std::optional<std::size_t> englishMatch;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const LanguageEntry& entry = entries[i];
    if (entry.primary == primary) {
      if (entry.sublanguage == sublanguage) {
        // An exact match ends the search at once; the weaker matches are just remembered, since a
        // later entry may still match exactly.
        return i;
      }
      if (!primaryMatch) {
        primaryMatch = i;
      }
    }
    if (entry.primary == kPrimaryEnglish && !englishMatch) {
      englishMatch = i;
    }
  }
  if (primaryMatch) {
    return primaryMatch;
  }
  if (englishMatch) {
    return englishMatch;
  }
  return 0;
}

}  // namespace tq
