#include "setupdata/setup_data_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "base/file_bytes.h"
#include "base/log.h"
#include "setupdata/setup_data_text.h"

namespace {

using setupdata_text::DecodeByte;
using setupdata_text::EqualsFoldedBytes;

// Whether `text` names a directory macro in any letter case.
bool ContainsDirectoryMacro(std::u16string_view text) {
  constexpr std::u16string_view kDriverDir = setupdata_text::kDriverDirMacro;
  constexpr std::u16string_view kSystemDir = setupdata_text::kSystemDirMacro;
  for (std::size_t start = 0; start + kDriverDir.size() <= text.size(); ++start) {
    const char16_t first = tq::ToUpperAscii(text[start]);
    if (first != u'D' && first != u'S') {
      continue;
    }
    const std::u16string_view macro = first == u'D' ? kDriverDir : kSystemDir;
    std::size_t i = 1;
    while (i < macro.size() && tq::ToUpperAscii(text[start + i]) == macro[i]) {
      ++i;
    }
    if (i == macro.size()) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool CSetupDataReader::LoadFile(std::u16string_view path) {
  LogWrite(u"CSetupDataReader::LoadFile");
  Free();
  if (!tq::ReadFileBytes(path, bytes_) || bytes_.empty()) {
    Free();
    return false;
  }
  DropNulBytes();
  return true;
}

bool CSetupDataReader::LoadBytes(std::string_view bytes) {
  Free();
  if (bytes.empty()) {
    return false;
  }
  try {
    bytes_.assign(bytes);
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  DropNulBytes();
  return true;
}

void CSetupDataReader::DropNulBytes() {
  // NUL bytes are dropped: no text handed to the system may contain one (it would end the text
  // there), and a file saved as UTF-16 still yields its ASCII lines this way.
  if (std::memchr(bytes_.data(), '\0', bytes_.size()) != nullptr) {
    bytes_.erase(std::remove(bytes_.begin(), bytes_.end(), '\0'), bytes_.end());
  }
  size_ = bytes_.size();
  lineStart_ = 0;
  countedTo_ = 0;
  linesBefore_ = 0;
  ForgetSlash();
}

void CSetupDataReader::Free() {
  // Release the memory, not only the length: a reader may outlive its question.
  std::string().swap(bytes_);
  std::u16string().swap(line_);
  size_ = 0;
  position_ = 0;
  lineStart_ = 0;
  countedTo_ = 0;
  linesBefore_ = 0;
  ForgetSlash();
}

std::u16string CSetupDataReader::Content() const {
  std::u16string text(size_, u'\0');
  for (std::size_t i = 0; i < size_; ++i) {
    text[i] = DecodeByte(bytes_[i]);
  }
  return text;
}

std::size_t CSetupDataReader::TextEnd(std::size_t begin, std::size_t end) {
  // A "//" anywhere ends the line's text, quotes or not. The next "/" of the content is searched
  // once and kept while the lines before it are read, so that most lines need no search.
  const char* const base = bytes_.data();
  if (begin < slashFrom_ || begin > slash_) {
    slashFrom_ = begin;
    const void* slash = std::memchr(base + begin, '/', size_ - begin);
    slash_ = slash != nullptr ? static_cast<const char*>(slash) - base : size_;
  }
  while (slash_ < end) {
    if (slash_ + 1 < size_ && base[slash_ + 1] == '/') {
      end = slash_;
      break;
    }
    slashFrom_ = slash_ + 1;
    const void* slash = std::memchr(base + slashFrom_, '/', size_ - slashFrom_);
    slash_ = slash != nullptr ? static_cast<const char*>(slash) - base : size_;
  }
  while (end > begin && tq::IsWhiteSpace(base[end - 1])) {
    --end;
  }
  return end;
}

bool CSetupDataReader::LineStart(std::size_t& begin, std::size_t& lineEnd) {
  if (position_ >= size_) {
    return false;
  }
  const char* const base = bytes_.data();
  const std::size_t start = position_;
  lineStart_ = start;
  const void* lf = std::memchr(base + start, '\n', size_ - start);
  lineEnd = lf != nullptr ? static_cast<const char*>(lf) - base : size_;
  position_ = lf != nullptr ? lineEnd + 1 : size_;
  begin = start;
  while (begin < lineEnd && tq::IsWhiteSpace(base[begin])) {
    ++begin;
  }
  return true;
}

std::u16string_view CSetupDataReader::DecodeLine(std::size_t begin, std::size_t end) {
  const std::size_t length = end - begin;
  // The buffer only grows, so that lines after the longest cost no filling.
  if (line_.size() < length) {
    line_.resize(length);
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.data()) + begin;
  char16_t* const text = line_.data();
  unsigned char high = 0;
  for (std::size_t i = 0; i < length; ++i) {
    high |= bytes[i];
    text[i] = bytes[i];
  }
  if ((high & 0x80) != 0) {
    for (std::size_t i = 0; i < length; ++i) {
      text[i] = DecodeByte(static_cast<char>(bytes[i]));
    }
  }
  return {text, length};
}

bool CSetupDataReader::ReadLine(std::u16string_view& line) {
  return NextLine(line, false);
}

bool CSetupDataReader::NextLine(std::u16string_view& line, bool stopAtHeader) {
  line = {};
  std::size_t begin = 0;
  std::size_t end = 0;
  while (LineStart(begin, end)) {
    if (stopAtHeader && begin < end && IsHeader(begin, end)) {
      return false;
    }
    end = TextEnd(begin, end);
    if (begin < end) {
      try {
        line = DecodeLine(begin, end);
      } catch (const std::bad_alloc&) {
        return false;
      }
      return true;
    }
  }
  return false;
}

std::size_t CSetupDataReader::LineNumber() {
  if (position_ == 0) {
    return 0;
  }
  // Lines are read forwards, so counting on from the last count costs one pass over the file.
  if (lineStart_ < countedTo_) {
    countedTo_ = 0;
    linesBefore_ = 0;
  }
  linesBefore_ += static_cast<std::size_t>(
      std::count(bytes_.begin() + static_cast<std::ptrdiff_t>(countedTo_),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(lineStart_), '\n'));
  countedTo_ = lineStart_;
  return linesBefore_ + 1;
}

bool CSetupDataReader::NextSectionLine(std::u16string_view& line) {
  return NextLine(line, true);
}

bool CSetupDataReader::SplitKeyLine(std::u16string_view line, std::u16string_view& key,
                                    std::u16string_view& value) {
  const std::size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) {
    key = {};
    value = {};
    return false;
  }
  key = tq::TrimWhiteSpace(line.substr(0, equals));
  value = tq::TrimWhiteSpace(line.substr(equals + 1));
  return !key.empty() && !value.empty();
}

bool CSetupDataReader::FindSection(std::u16string_view name) {
  LogWrite(u"CSetupDataReader::FindSection");
  position_ = 0;
  const char* const base = bytes_.data();
  std::size_t begin = 0;
  std::size_t end = 0;
  while (LineStart(begin, end)) {
    // Only a line whose text starts with "[" can be a header; others need no comment search.
    if (begin == end || base[begin] != '[') {
      continue;
    }
    end = TextEnd(begin, end);
    if (end - begin == name.size() + 2 && base[end - 1] == ']' &&
        EqualsFoldedBytes({base + begin + 1, name.size()}, name)) {
      return true;
    }
  }
  return false;
}

namespace {

// A key is trimmed and ends before the line's first "=", so a name with blanks at its ends or
// holding "=" can never be one.
bool CanBeKey(std::u16string_view name) {
  return !name.empty() && tq::TrimWhiteSpace(name).size() == name.size() &&
         name.find(u'=') == std::u16string_view::npos;
}

// A key name as an 8-byte word that a line's first 8 bytes are compared with at once: ASCII
// letters in either case, every other ASCII character exactly, nothing after the name. Only a name
// of at most 8 ASCII characters has one.
struct KeyWord {
  std::uint64_t mask = 0;
  std::uint64_t want = 0;
  bool usable = false;
};

KeyWord KeyWordOf(std::u16string_view name) {
  KeyWord word;
  if (name.size() > sizeof(std::uint64_t)) {
    return word;
  }
  unsigned char mask[sizeof(std::uint64_t)] = {};
  unsigned char want[sizeof(std::uint64_t)] = {};
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = tq::ToUpperAscii(name[i]);
    if (c >= 0x80) {
      return word;
    }
    // Clearing bit 5 leaves an upper-case letter of a byte only for that letter in either case;
    // bytes from 0x80 on read as no ASCII character and keep their high bit.
    mask[i] = (c >= u'A' && c <= u'Z') ? 0xDF : 0xFF;
    want[i] = static_cast<unsigned char>(c);
  }
  std::memcpy(&word.mask, mask, sizeof mask);
  std::memcpy(&word.want, want, sizeof want);
  word.usable = true;
  return word;
}

bool StartsWithWord(const char* bytes, const KeyWord& word) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return (value & word.mask) == word.want;
}

}  // namespace

bool CSetupDataReader::IsHeader(std::size_t begin, std::size_t end) {
  if (bytes_[begin] != '[') {
    return false;
  }
  const std::size_t textEnd = TextEnd(begin, end);
  return bytes_[textEnd - 1] == ']';
}

bool CSetupDataReader::KeyValueOf(std::size_t begin, std::size_t end, std::u16string_view name,
                                  std::size_t& valueBegin, std::size_t& valueEnd) {
  // A line's text starts at its first non-blank byte and cutting off a comment only shortens
  // it, so a line whose bytes do not start with the name needs no comment search.
  if (end - begin <= name.size() ||
      tq::ToUpperAscii(DecodeByte(bytes_[begin])) != tq::ToUpperAscii(name[0]) ||
      !EqualsFoldedBytes({bytes_.data() + begin, name.size()}, name)) {
    return false;
  }
  return ValueAfterKey(begin, end, name.size(), valueBegin, valueEnd);
}

bool CSetupDataReader::ValueAfterKey(std::size_t begin, std::size_t end, std::size_t nameSize,
                                     std::size_t& valueBegin, std::size_t& valueEnd) {
  // The key is the name exactly when the line starts with it and only blanks lie between it
  // and the first "=".
  const char* const base = bytes_.data();
  end = TextEnd(begin, end);
  if (end - begin <= nameSize) {
    return false;
  }
  std::size_t equals = begin + nameSize;
  while (equals < end && tq::IsWhiteSpace(base[equals])) {
    ++equals;
  }
  if (equals == end || base[equals] != '=') {
    return false;
  }
  std::size_t text = equals + 1;
  while (text < end && tq::IsWhiteSpace(base[text])) {
    ++text;
  }
  if (text == end) {
    return false;
  }
  valueBegin = text;
  valueEnd = end;
  return true;
}

bool CSetupDataReader::FindKey(std::u16string_view name, std::u16string_view& value) {
  value = {};
  if (!CanBeKey(name)) {
    return false;
  }
  std::size_t begin = 0;
  std::size_t end = 0;
  while (LineStart(begin, end)) {
    if (begin == end) {
      continue;
    }
    if (IsHeader(begin, end)) {
      return false;
    }
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    if (KeyValueOf(begin, end, name, valueBegin, valueEnd)) {
      try {
        value = DecodeLine(valueBegin, valueEnd);
      } catch (const std::bad_alloc&) {
        return false;
      }
      return true;
    }
  }
  return false;
}

bool CSetupDataReader::CollectKeys(std::u16string_view first, std::u16string_view second,
                                   std::vector<std::string_view>& firstValues,
                                   std::vector<std::string_view>& secondValues) {
  if (!CanBeKey(first) || !CanBeKey(second)) {
    return false;
  }
  const char* const base = bytes_.data();
  const KeyWord firstWord = KeyWordOf(first);
  const KeyWord secondWord = KeyWordOf(second);
  // Whether the line's bytes from `begin` to `end` start with the name.
  const auto startsWith = [&](std::size_t begin, std::size_t end, std::u16string_view name,
                              const KeyWord& word) {
    if (end - begin <= name.size()) {
      return false;
    }
    if (word.usable && size_ - begin >= sizeof(std::uint64_t)) {
      return StartsWithWord(base + begin, word);
    }
    return EqualsFoldedBytes({base + begin, name.size()}, name);
  };
  std::size_t begin = 0;
  std::size_t end = 0;
  try {
    while (LineStart(begin, end)) {
      if (begin == end) {
        continue;
      }
      if (IsHeader(begin, end)) {
        return true;
      }
      std::size_t valueBegin = 0;
      std::size_t valueEnd = 0;
      if (startsWith(begin, end, first, firstWord) &&
          ValueAfterKey(begin, end, first.size(), valueBegin, valueEnd)) {
        firstValues.emplace_back(base + valueBegin, valueEnd - valueBegin);
      } else if (startsWith(begin, end, second, secondWord) &&
                 ValueAfterKey(begin, end, second.size(), valueBegin, valueEnd)) {
        secondValues.emplace_back(base + valueBegin, valueEnd - valueBegin);
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CSetupDataReader::Decode(std::string_view bytes, std::u16string_view& text) {
  text = {};
  const char* const base = bytes_.data();
  if (bytes.data() < base || bytes.data() + bytes.size() > base + size_) {
    return false;
  }
  const auto begin = static_cast<std::size_t>(bytes.data() - base);
  try {
    text = DecodeLine(begin, begin + bytes.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::u16string CSetupDataReader::GetField(std::u16string_view value, int index) {
  if (index < 0) {
    return {};
  }
  CFieldCursor cursor(value);
  std::u16string_view field;
  std::u16string scratch;
  for (int i = 0; i <= index; ++i) {
    if (!cursor.Next(field, scratch)) {
      return {};
    }
  }
  return std::u16string(field);
}

std::u16string_view CSetupDataReader::Unquote(std::u16string_view text) {
  if (text.size() < 2 || text.front() != u'"' || text.back() != u'"') {
    return {};
  }
  return text.substr(1, text.size() - 2);
}

int CSetupDataReader::GetValueType(std::u16string_view text) {
  text = tq::TrimWhiteSpace(text);
  if (text.empty()) {
    return REG_TYPE_DWORD;
  }
  // Quoted data is a text whether or not it names a macro, so only unquoted data is searched.
  if (text.front() == u'"' && text.back() == u'"') {
    return REG_TYPE_SZ;
  }
  return ContainsDirectoryMacro(text) ? REG_TYPE_SZ : REG_TYPE_DWORD;
}

bool CFieldCursor::Next(std::u16string_view& field, std::u16string& scratch) {
  bool quotePair = false;
  if (!splitter_.Next(field, quotePair)) {
    return false;
  }
  // Pairs of quotes are noted on the way, so that only fields holding one are copied.
  if (quotePair) {
    scratch.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
      scratch.push_back(field[i]);
      if (field[i] == u'"' && i + 1 < field.size() && field[i + 1] == u'"') {
        ++i;  // the second quote of the pair is dropped
      }
    }
    field = scratch;
  }
  return true;
}
