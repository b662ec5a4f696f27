#include "setupdata/setup_data_content.h"

#include "base/char_rules.h"
#include "setupdata/setup_data_text.h"

namespace tq {

void SetupDataContent::Free() {
  loaded = false;
  reader.Free();
  std::vector<std::string_view>().swap(pathValues);
  std::vector<std::string_view>().swap(enterValues);
  std::u16string().swap(driverDirectory);
}

namespace {

using setupdata_text::DecodeByte;
using setupdata_text::EqualsFoldedBytes;

// The fields of a line's raw bytes, split where the parser splits its decoded text.
using RawFieldCursor = setupdata_text::FieldSplitter<char>;

// The bytes between enclosing double quotes; empty for any other bytes, as Unquote.
std::string_view UnquoteBytes(std::string_view bytes) {
  if (bytes.size() < 2 || bytes.front() != '"' || bytes.back() != '"') {
    return {};
  }
  return bytes.substr(1, bytes.size() - 2);
}

// Whether a trimmed field read from `raw` could be `text` (ASCII letters folded). Only a field
// without quote pairs reads as its bytes; any other could be anything.
bool FieldCouldBe(std::string_view raw, bool paired, bool quoted, std::u16string_view text) {
  if (paired) {
    return true;
  }
  raw = tq::TrimWhiteSpace(raw);
  if (quoted) {
    raw = UnquoteBytes(raw);
  }
  return EqualsFoldedBytes(raw, text);
}

}  // namespace

// Whether a REGPATH value could give the key path `keyPath`, judged on its bytes. False only when
// the parsed line surely gives no path item for that key.
bool PathCouldMatch(std::string_view value, std::u16string_view keyPath) {
  RawFieldCursor fields(value);
  std::string_view name;
  std::string_view key;
  bool namePaired = false;
  bool keyPaired = false;
  fields.Next(name, namePaired);
  if ((!namePaired && tq::TrimWhiteSpace(name).empty()) || !fields.Next(key, keyPaired)) {
    return false;
  }
  if (keyPaired) {
    return true;
  }
  // The root's name is ASCII, and only ASCII bytes read as ASCII characters.
  constexpr std::string_view kRootBytes = "HKEY_LOCAL_MACHINE\\";
  key = UnquoteBytes(tq::TrimWhiteSpace(key));
  const std::size_t root = key.find(kRootBytes);
  return root != std::string_view::npos &&
         EqualsFoldedBytes(key.substr(root + kRootBytes.size()), keyPath);
}

// Whether a REGENTER value could be an entry named `valueName` of `pathName`, judged on its
// bytes. False only when the parsed line surely gives no such entry.
bool EnterCouldMatch(std::string_view value, std::u16string_view pathName,
                     std::u16string_view valueName) {
  // A value starts with no blank, so its path name starts with its first byte (a pair of quotes
  // there turns into a quote); this alone tells most lines apart.
  if (!value.empty() && !pathName.empty() &&
      tq::ToUpperAscii(DecodeByte(value.front())) != tq::ToUpperAscii(pathName.front())) {
    return false;
  }
  RawFieldCursor fields(value);
  std::string_view field;
  bool paired = false;
  fields.Next(field, paired);
  if (!FieldCouldBe(field, paired, false, pathName) || !fields.Next(field, paired)) {
    return false;
  }
  return FieldCouldBe(field, paired, true, valueName);
}

}  // namespace tq
