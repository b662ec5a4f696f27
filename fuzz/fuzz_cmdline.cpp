// Any bytes as a command line and as a command file: through the switch tokenizer, the switch table
// and the parse, over an in-memory environment (no real files). Besides crashes and sanitizer
// findings, it stops at any broken promise of the parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cmd_info.h"
#include "memory_cmd_environment.h"
#include "base/cmd_file_text.h"

namespace {

void Require(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// The bytes as UTF-16 LE code units, NULs included (a command line has no terminator inside it,
// but the tokenizer must still cope with one).
std::u16string AsUnits(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i < size; i += 2) {
    const std::uint8_t high = i + 1 < size ? data[i + 1] : 0;
    text.push_back(static_cast<char16_t>(data[i] | (high << 8)));
  }
  return text;
}

void FuzzCommandLine(const std::u16string& text) {
  tqtest::MemoryCmdEnvironment env;
  env.tempDirectory = u"T\\";
  env.printerAnswer = {1, u"Driver", u"Port"};
  env.modelID = u"Model";
  CCmdInfo info(env);
  info.m_strCmdLine = text;
  tq::Text260 name;
  tq::Text260 value;
  for (int index = 0;; ++index) {
    const int result = info.GetSwitch(index, name, value);
    if (result == -1) {
      Require(name.Empty() && value.Empty());
      break;
    }
    Require(name.Length() <= CCmdInfo::kMaxNameLength);
    Require(value.Length() <= 259);
    Require(value.Length() <= static_cast<std::size_t>(result));
    info.ApplySwitch(name.View(), value.View());
  }
  // Without files every FU fails to read; the parse answers either way.
  const int parsed = info.Parse();
  Require(parsed == 0 || parsed == 1);
  Require(info.m_IconFrom >= 0 && info.m_IconFrom <= 2);
}

void FuzzCommandFile(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  tqtest::MemoryCmdEnvironment env;
  env.tempDirectory = u"T\\";
  // The file may name itself, or the second file (same bytes) by a bare name under T\.
  env.files[u"C.TMP"] = bytes;
  env.files[u"T\\D"] = bytes;
  CCmdInfo info(env);
  info.m_strCmdLine = u"/FU \"C.TMP\"";
  const int parsed = info.Parse();
  if (size > tq::kMaxCmdFileBytes) {
    Require(parsed == 0);
    return;
  }
  // The file itself was readable: what it names further does not change the result.
  Require(parsed == 1);
  Require(!env.filesRead.empty() && env.filesRead.front() == u"C.TMP");
  // Nesting is bounded; each level reads at most one file, and one more may be read and found to
  // be a file already followed.
  Require(env.filesRead.size() <= static_cast<std::size_t>(CCmdInfo::kMaxCmdFileDepth) + 1);
  // The file read first is deleted exactly when no Run key was named.
  Require(env.HasFile(u"C.TMP") == (info.m_IconFrom != 0));
  Require(info.m_strCmdLine.find(u'\0') == std::u16string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzCommandLine(AsUnits(data, size));
  FuzzCommandFile(data, size);
  return 0;
}
