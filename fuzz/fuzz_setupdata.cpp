// Any bytes as a setup-data file: both passes of the parser and a few lookups, on systems that
// answer every condition differently; a load of the same bytes must answer and list exactly as
// the two passes do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/system_info.h"
#include "setupdata/setup_data.h"
#include "setupdata/setup_data_reader.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

bool HasNul(std::u16string_view text) {
  return text.find(u'\0') != std::u16string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  // The first byte picks the system (and, from 0x80 on, an empty driver directory); the rest is
  // the file.
  static const tq::FixedSystemInfo kSystems[] = {
      {{tq::kPlatformNt, 6, 1}, u"C:\\windows\\system32"},
      {{tq::kPlatformNt, 5, 0}, u"C:\\WINNT\\system32"},
      {{tq::kPlatformWin9x, 4, 10}, u""},
      {{tq::kPlatformNt, 4, 0}, u"C:\\WINNT\\system32", false},
  };
  const tq::SystemInfo& system = kSystems[data[0] % 4];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::u16string_view driverDir = (data[0] & 0x80) != 0 ? u"" : u"C:\\drv";

  CSetupDataReader reader;
  CSetupData setup(system);
  if (reader.LoadBytes(bytes) && setup.ReadPaths(reader)) {
    setup.ReadEnters(reader, driverDir);
  }
  reader.Free();

  // What the lists hold must keep the parser's promises.
  setup.ForEachPath([](const CRegPathItem& path) {
    Check(!path.pathName.empty() && !path.keyPath.empty() && !HasNul(path.pathName) &&
          !HasNul(path.keyPath));
    return true;
  });
  const CRegEnterItem* previous = nullptr;
  std::u16string firstKey;
  setup.ForEachPath([&](const CRegPathItem& path) {
    firstKey = path.keyPath;
    return false;
  });
  std::vector<CRegPathItem> paths;
  std::vector<CRegEnterItem> entries;
  setup.ForEachPath([&](const CRegPathItem& path) {
    paths.push_back(path);
    return true;
  });
  setup.ForEachEnter([&](const CRegEnterItem& entry) {
    entries.push_back(entry);
    Check(!entry.pathName.empty() && !entry.valueName.empty() && !HasNul(entry.pathName) &&
          !HasNul(entry.valueName) && !HasNul(entry.text));
    Check(entry.type == REG_TYPE_SZ ? !entry.text.empty() : entry.text.empty());
    // Adjacent lines for the same value leave only the later one.
    Check(previous == nullptr || previous->pathName != entry.pathName ||
          previous->valueName != entry.valueName);
    previous = &entry;
    setup.FindValue(firstKey, entry.valueName);
    return true;
  });
  setup.FindValue(u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver", u"InstallPath");
  setup.FindValue(u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver\\Menu", u"920");
  Check(setup.FindValue(u"", u"").empty());

  // A load answers every question from the lines that can hold the answer: the same answers as
  // the full lists, and then the same lists.
  const bool listed = !paths.empty() && !entries.empty();
  CSetupData loaded(system);
  Check(loaded.LoadFromBytes(bytes, driverDir) == listed);
  for (std::size_t p = 0; p < paths.size() && p < 6; ++p) {
    for (std::size_t e = 0; e < entries.size() && e < 12; ++e) {
      const std::u16string& key = paths[p].keyPath;
      const std::u16string& value = entries[e].valueName;
      Check(loaded.FindValue(key, value) == (listed ? setup.FindValue(key, value) : u""));
    }
  }
  std::size_t walked = 0;
  loaded.ForEachPath([&](const CRegPathItem& path) {
    Check(listed && walked < paths.size() && path.pathName == paths[walked].pathName &&
          path.keyPath == paths[walked].keyPath);
    ++walked;
    return true;
  });
  Check(walked == (listed ? paths.size() : 0));
  walked = 0;
  loaded.ForEachEnter([&](const CRegEnterItem& entry) {
    const CRegEnterItem* full = listed && walked < entries.size() ? &entries[walked] : nullptr;
    Check(full != nullptr && entry.pathName == full->pathName &&
          entry.valueName == full->valueName && entry.type == full->type &&
          entry.text == full->text && entry.number == full->number);
    ++walked;
    return true;
  });
  Check(walked == (listed ? entries.size() : 0));

  // The field and value helpers on the raw bytes as one value.
  std::u16string value(bytes.begin(), bytes.end());
  for (int index = 0; index < 4; ++index) {
    const std::u16string field = CSetupDataReader::GetField(value, index);
    CSetupDataReader::GetValueType(field);
    CSetupDataReader::Unquote(field);
    CSetupData::ParseNumber(field);
    setup.ExpandDirValue(field, driverDir);
    setup.CheckOsCondition(field);
  }
  return 0;
}
