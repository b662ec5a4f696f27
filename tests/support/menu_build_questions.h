// The setup-data questions that building the tray menu asks for a printer, in the order it asks
// them: the companion program, each identifier's ink-order test (asked of the setup data when the
// registry holds no menu key), the update program, the separators, each identifier's entry and its
// driver-update test. 240 questions, all the printer way, written out here as the menu's tests
// expect them. The benchmark and the tests that compare a snapshot with separate questions share
// this list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/menu_ids.h"
#include "base/text_util.h"

namespace tqtest {

struct SetupDataAsk {
  std::u16string keyPath;
  std::u16string valueName;
};

inline std::vector<SetupDataAsk> MenuBuildQuestions(std::u16string_view driverName) {
  const std::u16string driverKey = u"Software\\TOLVA\\KVX3\\Driver\\" + std::u16string(driverName);
  const std::u16string menuKey = driverKey + u"\\Menu";
  std::vector<SetupDataAsk> asks;
  asks.push_back({driverKey, u"DepExe"});
  for (std::uint32_t id = tq::kExMenuFirstId; id <= tq::kExMenuLastId; ++id) {
    asks.push_back({menuKey, tq::ToDecimal(id)});
  }
  asks.push_back({driverKey, u"DriverUpdateName"});
  asks.push_back({menuKey, u"Separators"});
  for (std::uint32_t id = tq::kExMenuFirstId; id <= tq::kExMenuLastId; ++id) {
    asks.push_back({menuKey, tq::ToDecimal(id)});
    asks.push_back({menuKey, tq::ToDecimal(id)});
  }
  return asks;
}

}  // namespace tqtest
