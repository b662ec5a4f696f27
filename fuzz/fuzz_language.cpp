// Feeds any bytes, as UTF-16 code units, through the "Language" section split and the language
// choice, and checks that the chosen entry is one of the split entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/language_section.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  // The first two bytes are the language identifier, the rest the section text.
  const std::uint16_t languageId = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
  std::u16string text((size - 2) / 2, u'\0');
  std::memcpy(text.data(), data + 2, text.size() * 2);

  const std::vector<tq::LanguageEntry> entries = tq::SplitLanguageSection(text);
  const std::optional<std::size_t> chosen = tq::ChooseLanguageEntry(entries, languageId);
  if (entries.empty() != !chosen.has_value() || (chosen && *chosen >= entries.size())) {
    std::abort();
  }
  for (const tq::LanguageEntry& entry : entries) {
    // Every name lies inside the text and holds no line end.
    const char16_t* begin = entry.sectionName.data();
    if (!entry.sectionName.empty() &&
        (begin < text.data() || begin + entry.sectionName.size() > text.data() + text.size() ||
         entry.sectionName.find(u'\0') != std::u16string_view::npos)) {
      std::abort();
    }
  }
  return 0;
}
