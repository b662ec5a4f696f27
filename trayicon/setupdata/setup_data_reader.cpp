#include "setupdata/setup_data_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "app/log.h"
#include "base/file_bytes.h"
#include "setupdata/setup_data_text.h"

namespace {

using setupdata_text::EqualsFolded;
using setupdata_text::FoldUpper;
using setupdata_text::IsBlank;
using setupdata_text::Trim;

// Bytes 0x80 to 0x9F as the Western Windows code page reads them; the five bytes it leaves
// undefined keep their own value. Every other byte is the character of the same value (the code
// page agrees with Latin-1 there).
constexpr char16_t kHighControlBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsWhiteSpaceByte(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether `text` names a directory macro in any letter case.
bool ContainsDirectoryMacro(std::u16string_view text) {
  constexpr std::u16string_view kDriverDir = u"DRIVERDIR";
  constexpr std::u16string_view kSystemDir = u"SYSTEMDIR";
  for (std::size_t start = 0; start + kDriverDir.size() <= text.size(); ++start) {
    const char16_t first = FoldUpper(text[start]);
    if (first != u'D' && first != u'S') {
      continue;
    }
    const std::u16string_view macro = first == u'D' ? kDriverDir : kSystemDir;
    std::size_t i = 1;
    while (i < macro.size() && FoldUpper(text[start + i]) == macro[i]) {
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
  return AdoptBytes();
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
  return AdoptBytes();
}

bool CSetupDataReader::AdoptBytes() {
  try {
    // NUL bytes are dropped: no text handed to the system may contain one (it would end the text
    // there), and a file saved as UTF-16 still yields its ASCII lines this way.
    if (std::memchr(bytes_.data(), '\0', bytes_.size()) != nullptr) {
      bytes_.erase(std::remove(bytes_.begin(), bytes_.end(), '\0'), bytes_.end());
    }
    size_ = bytes_.size();
    // One character per byte, so that the byte scan and the characters share their indices.
    text_.resize(size_);
    unsigned char high = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const auto byte = static_cast<unsigned char>(bytes_[i]);
      high |= byte;
      text_[i] = byte;
    }
    if ((high & 0x80) != 0) {
      for (std::size_t i = 0; i < size_; ++i) {
        const auto byte = static_cast<unsigned char>(bytes_[i]);
        if (byte >= 0x80 && byte < 0xA0) {
          text_[i] = kHighControlBlock[byte - 0x80];
        }
      }
    }
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  } catch (const std::length_error&) {
    Free();
    return false;
  }
  return true;
}

void CSetupDataReader::Free() {
  // Release the memory, not only the length: a reader may outlive its question.
  std::string().swap(bytes_);
  std::u16string().swap(text_);
  size_ = 0;
  position_ = 0;
}

bool CSetupDataReader::ReadLine(std::u16string_view& line) {
  line = {};
  const char* const base = bytes_.data();
  while (position_ < size_) {
    const std::size_t start = position_;
    const void* lf = std::memchr(base + start, '\n', size_ - start);
    const std::size_t lineEnd = lf != nullptr ? static_cast<const char*>(lf) - base : size_;
    position_ = lf != nullptr ? lineEnd + 1 : size_;

    // A "//" anywhere ends the line's text, quotes or not; the rest up to the LF is skipped.
    std::size_t end = lineEnd;
    for (std::size_t at = start; at < lineEnd;) {
      const void* slash = std::memchr(base + at, '/', lineEnd - at);
      if (slash == nullptr) {
        break;
      }
      const std::size_t index = static_cast<const char*>(slash) - base;
      if (index + 1 < size_ && base[index + 1] == '/') {
        end = index;
        break;
      }
      at = index + 1;
    }

    std::size_t begin = start;
    while (begin < end && IsWhiteSpaceByte(base[begin])) {
      ++begin;
    }
    while (end > begin && IsWhiteSpaceByte(base[end - 1])) {
      --end;
    }
    if (begin < end) {
      line = std::u16string_view(text_.data() + begin, end - begin);
      return true;
    }
  }
  return false;
}

bool CSetupDataReader::FindSection(std::u16string_view name) {
  LogWrite(u"CSetupDataReader::FindSection");
  position_ = 0;
  std::u16string header;
  header.reserve(name.size() + 2);
  header.append(u"[").append(name).append(u"]");
  std::u16string_view line;
  while (ReadLine(line)) {
    if (EqualsFolded(line, header)) {
      return true;
    }
  }
  return false;
}

bool CSetupDataReader::FindKey(std::u16string_view name, std::u16string_view& value) {
  value = {};
  // A key is trimmed and ends before the line's first "=", so a name with blanks at its ends or
  // holding "=" can never be one.
  if (name.empty() || Trim(name).size() != name.size() ||
      name.find(u'=') != std::u16string_view::npos) {
    return false;
  }
  std::u16string_view line;
  while (ReadLine(line)) {
    if (line.front() == u'[' && line.back() == u']') {
      return false;
    }
    // Lines start with a non-blank, so the key is the name exactly when the line starts with it
    // and only blanks lie between it and the first "=".
    if (line.size() <= name.size() || !EqualsFolded(line.substr(0, name.size()), name)) {
      continue;
    }
    std::size_t equals = name.size();
    while (equals < line.size() && IsBlank(line[equals])) {
      ++equals;
    }
    if (equals == line.size() || line[equals] != u'=') {
      continue;
    }
    const std::u16string_view text = Trim(line.substr(equals + 1));
    if (!text.empty()) {
      value = text;
      return true;
    }
  }
  return false;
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
  text = Trim(text);
  if (text.empty()) {
    return REG_TYPE_DWORD;
  }
  if (ContainsDirectoryMacro(text)) {
    return REG_TYPE_SZ;
  }
  if (text.front() == u'"' && text.back() == u'"') {
    return REG_TYPE_SZ;
  }
  return REG_TYPE_DWORD;
}

bool CFieldCursor::Next(std::u16string_view& field, std::u16string& scratch) {
  field = {};
  if (done_) {
    return false;
  }
  const char16_t* const data = value_.data();
  const std::size_t size = value_.size();
  const std::size_t start = position_;
  std::size_t at = start;
  bool quotePair = false;
  if (at < size && data[at] == u'"') {
    ++at;
    while (at < size && data[at] != u'"') {
      ++at;
    }
    if (at == size) {
      // An opening quote without its partner: the field is empty and nothing follows it.
      done_ = true;
      return true;
    }
    quotePair = at == start + 1;
    ++at;
  }
  // Pairs of quotes are noted on the way, so that only fields holding one are copied.
  while (at < size && data[at] != u',') {
    if (data[at] == u'"' && at > start && data[at - 1] == u'"') {
      quotePair = true;
    }
    ++at;
  }
  field = value_.substr(start, at - start);
  if (at == size) {
    done_ = true;
  } else {
    position_ = at + 1;
  }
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
