#include "base/switch_scan.h"

#include <algorithm>
#include <climits>

#include "base/number_text.h"
#include "base/text_util.h"

namespace tq {
namespace {

// A declared length never grows past this: it already reaches beyond any text, and the arithmetic
// on positions stays far from overflowing.
constexpr std::size_t kMaxDeclaredLength = INT_MAX;

// A switch name ends at a digit (its declared length), a quote, the next slash or white space.
bool EndsName(char16_t c) {
  return IsDecimalDigit(c) || c == u'"' || c == u'/' || c == u' ' || c == u'\t' || c == u'\r' ||
         c == u'\n';
}

// The declared-length scan and the value scan stop at these.
bool EndsLengthScan(char16_t c) {
  return c == u'\n' || c == u'\0' || c == u'"' || c == u'/';
}

int FailSwitch(Text260& name, Text260& value) {
  name.Clear();
  value.Clear();
  return -1;
}

// The value of the switch whose name ended the scan at `j`: by count after the next quote when a
// length was declared, else the first quoted run.
int TakeValue(std::u16string_view text, std::size_t j, std::size_t declared,
              std::u16string_view switchName, Text260& name, Text260& value) {
  const std::size_t n = text.size();
  std::u16string_view found;
  std::size_t result = 0;
  if (declared > 0) {
    if (j + declared + 1 < n) {
      const std::size_t quote = text.find(u'"', j);
      if (quote == std::u16string_view::npos) {
        return FailSwitch(name, value);
      }
      const std::size_t start = quote + 1;
      std::size_t length = 0;
      while (length < declared && start + length < n && text[start + length] != u'\0') {
        ++length;
      }
      found = text.substr(start, length);
    }
    result = declared;
  } else {
    std::size_t count = 0;
    bool inRun = false;
    for (std::size_t k = j; k < n; ++k) {
      const char16_t c = text[k];
      if (c == u'\n' || c == u'\0') {
        break;
      }
      if (!inRun) {
        if (c == u'/') {
          break;
        }
        inRun = c == u'"';
        continue;
      }
      if (c == u'"') {
        break;
      }
      ++count;
    }
    if (count > 0 && j + count + 1 < n) {
      found = text.substr(text.find(u'"', j) + 1, count);
    }
    result = std::min(count, kMaxDeclaredLength);
  }
  if (switchName.size() > kMaxSwitchNameLength || !value.Assign(found) ||
      !name.Assign(switchName)) {
    return FailSwitch(name, value);
  }
  return static_cast<int>(result);
}

}  // namespace

int FindSwitch(std::u16string_view text, int index, Text260& name, Text260& value) {
  name.Clear();
  value.Clear();
  if (index < 0) {
    return -1;
  }
  const std::size_t n = text.size();
  std::size_t j = 0;
  bool outsideQuotes = true;
  int i = 0;
  // The declared length of the most recent switch: while it is non-zero, quotes are not tracked,
  // since its value was skipped by count.
  std::size_t declared = 0;
  while (j < n) {
    if (outsideQuotes && text[j] == u'/') {
      ++j;
      const std::size_t nameStart = j;
      while (j < n && !EndsName(text[j])) {
        ++j;
      }
      const std::u16string_view switchName = text.substr(nameStart, j - nameStart);
      declared = 0;
      std::size_t looked = 0;
      for (std::size_t k = j; k < n && !EndsLengthScan(text[k]); ++k) {
        if (IsDecimalDigit(text[k])) {
          declared = std::min(declared * 10 + (text[k] - u'0'), kMaxDeclaredLength);
        }
        ++looked;
      }
      if (looked > 0) {
        j += looked - 1;
      }
      if (i == index) {
        return TakeValue(text, j, declared, switchName, name, value);
      }
      ++i;
      if (declared > 0) {
        j += declared + 1;
      }
    }
    if (j < n && declared == 0 && text[j] == u'"') {
      outsideQuotes = !outsideQuotes;
    }
    ++j;
  }
  return -1;
}

bool FindSwitchValue(std::u16string_view text, std::u16string_view wanted, Text260& value) {
  Text260 name;
  for (int index = 0; FindSwitch(text, index, name, value) != -1; ++index) {
    if (EqualsIgnoreAsciiCase(name.View(), wanted)) {
      return true;
    }
  }
  value.Clear();
  return false;
}

}  // namespace tq
