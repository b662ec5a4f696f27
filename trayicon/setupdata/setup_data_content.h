// A setup-data file as a load keeps it until its lists are made (CSetupData): its content, where
// its REGPATH and REGENTER values are, and the driver directory of the load; and the byte-level
// prefilter that lets a question decode and parse only the lines that could answer it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setupdata/setup_data_reader.h"

namespace tq {

// The section and the keys of the registry description.
inline constexpr std::u16string_view kInstallSection = u"Install";
inline constexpr std::u16string_view kPathKey = u"REGPATH";
inline constexpr std::u16string_view kEnterKey = u"REGENTER";

struct SetupDataContent {
  CSetupDataReader reader;
  // Views of the content, in file order.
  std::vector<std::string_view> pathValues;
  std::vector<std::string_view> enterValues;
  std::u16string driverDirectory;
  // From a load until the lists are made.
  bool loaded = false;

  void Free();
};

// Whether a REGPATH value could give the key path KEY_PATH, judged on its bytes. False only when
// the parsed line surely gives no path item for that key.
bool PathCouldMatch(std::string_view value, std::u16string_view keyPath);

// Whether a REGENTER value could be an entry named VALUE_NAME of PATH_NAME, judged on its bytes.
// False only when the parsed line surely gives no such entry.
bool EnterCouldMatch(std::string_view value, std::u16string_view pathName,
                     std::u16string_view valueName);

}  // namespace tq
