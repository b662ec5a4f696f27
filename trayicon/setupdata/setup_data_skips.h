// Why the parser left out a REGPATH or REGENTER line of a setup-data file. The program itself
// never asks: the parser is silent by design. A tool that tells a driver's author what the program
// will ignore passes a sink to CSetupData and hears of every line left out, with its line number.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tq {

// Reasons, for REGPATH lines:
inline constexpr int kSkipNoPathName = 1;       // field 0 is empty
inline constexpr int kSkipNoKey = 2;            // no field 1
inline constexpr int kSkipKeyNotQuoted = 3;     // field 1 is not in double quotes
inline constexpr int kSkipKeyNotUnderRoot = 4;  // no "HKEY_LOCAL_MACHINE\" in the key
inline constexpr int kSkipEmptyKeyPath = 5;     // nothing after "HKEY_LOCAL_MACHINE\"
// and for REGENTER lines (kSkipNoPathName too):
inline constexpr int kSkipNoValueName = 6;         // field 1 missing, not quoted, or empty
inline constexpr int kSkipNoData = 7;              // field 2 missing or empty
inline constexpr int kSkipNoConditionHolds = 8;    // conditions listed, none holds here
inline constexpr int kSkipNoText = 9;              // string data that expands to no text
inline constexpr int kSkipReplaced = 10;           // the next kept line gives the same value
inline constexpr int kSkipNoDriverDirectory = 11;  // no driver directory: no entry at all

struct SetupDataSkip {
  std::size_t line = 0;  // 1-based
  int reason = 0;
  // kSkipReplaced: the line that took its place.
  std::size_t replacedBy = 0;
  // kSkipNoConditionHolds: the conditions as listed.
  std::vector<std::u16string> conditions;
};

class SetupDataSkipSink {
 public:
  virtual ~SetupDataSkipSink() = default;
  virtual void Skipped(const SetupDataSkip& skip) = 0;
};

}  // namespace tq
