// The driver profile's "Language" section: one line per shipped language, "NAME=PRIMARY,SUB[,...]"
// with both numbers in hexadecimal, and the choice of the line that suits a language identifier.
// Portable: the Win32 layer reads the section and hands its text here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tq {

// The buffers the section is read into while it does not fit: 260 bytes first, then twice as many
// each time, up to 1 MiB; a section that does not fit that counts as one that cannot be read.
inline constexpr std::uint32_t kSectionFirstBytes = 260;
inline constexpr std::uint32_t kSectionMaxBytes = 1u << 20;

// A section's text in the buffer it was read into, which the caller keeps while it uses entries
// split from it.
struct SectionText {
  std::unique_ptr<char16_t[]> buffer;
  std::u16string_view text;
};

// One read of the section into BUFFER of CAPACITY characters, as the profile read makes it: its
// length, which is CAPACITY - 2 when the section does not fit.
using SectionRead = std::function<std::uint32_t(char16_t* buffer, std::uint32_t capacity)>;

// The whole section, read by READ into buffers of the sizes above; nothing when it does not fit
// the largest or a buffer cannot be had. A missing section reads as empty text.
std::optional<SectionText> ReadWholeSection(const SectionRead& read);

// One listed language. The name points into the section text it was split from, so the entry lives
// only as long as that text.
struct LanguageEntry {
  std::u16string_view sectionName;
  std::uint16_t primary = 0;      // first field
  std::uint16_t sublanguage = 0;  // second field
};

// A language identifier's parts: primary language in the low 10 bits, sublanguage above them.
constexpr std::uint16_t PrimaryLanguageOf(std::uint16_t languageId) {
  return languageId & 0x3FF;
}
constexpr std::uint16_t SublanguageOf(std::uint16_t languageId) {
  return languageId >> 10;
}

// Reads a field as hexadecimal: every 0-9, A-F, a-f adds a digit (kept to 16 bits), any other
// character is skipped, so "0x09" reads as 9 and an empty field as 0.
std::uint16_t ParseHexField(std::u16string_view field);

// One line: the first "=" ends the name, the first "," after it ends the first field and the next
// "," (if any) ends the second; whatever follows is ignored. No "=" means no fields at all.
LanguageEntry ParseLanguageEntry(std::u16string_view line);

// Splits a section as the profile read returns it: lines each ended by a NUL, the list ended by an
// empty line (a second NUL) or by the end of the text.
std::vector<LanguageEntry> SplitLanguageSection(std::u16string_view sectionText);

// The index of the entry for `languageId`: the first with both fields equal to the primary language
// and sublanguage, else the first with the primary language, else the first English one (9), else
// the first entry. Nothing when there are no entries.
std::optional<std::size_t> ChooseLanguageEntry(std::span<const LanguageEntry> entries,
                                               std::uint16_t languageId);

}  // namespace tq
