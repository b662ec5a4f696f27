// The registry description of one setup-data file as it applies on the running system: the keys
// of its "Install" section (REGPATH lines) and the values given to them (REGENTER lines), with
// operating-system conditions evaluated and directory macros expanded. One object answers one
// question and is then discarded; nothing is cached between questions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/system_info.h"
#include "setupdata/locked_list.h"
#include "setupdata/reg_items.h"
#include "setupdata/setup_data_reader.h"

class CSetupData {
 public:
  // The version and system directory are asked of `system` anew at each use.
  explicit CSetupData(const tq::SystemInfo& system);
  CSetupData(const CSetupData&) = delete;
  CSetupData& operator=(const CSetupData&) = delete;

  // Fills the path list from the REGPATH lines; true when it is not empty afterwards.
  bool ReadPaths(CSetupDataReader& reader);
  // Fills the entry list from the REGENTER lines that apply here; true when it is not empty
  // afterwards. `driverDirectory` has no trailing backslash; empty gives no entries at all.
  bool ReadEnters(CSetupDataReader& reader, std::u16string_view driverDirectory);

  // The text of string data (trimmed): "DRIVERDIR", "SYSTEMDIR", MACRO+"rest" or "quoted text".
  // Empty when the data does not make a text.
  std::u16string ExpandDirValue(std::u16string_view text,
                                std::u16string_view driverDirectory) const;
  // Number data: "0x" hexadecimal or decimal, read as the C library's wcstol does, clamped to
  // the signed 32-bit range.
  static std::int32_t ParseNumber(std::u16string_view text);
  // Whether one condition token (ALL, WIN9X, WINNT, WINNT40, WIN2000, WIN2KLATER, BUILD64,
  // BUILD32; letter case ignored) holds on this system.
  bool CheckOsCondition(std::u16string_view token) const;

  // The text of the first entry of the first path item for `keyPath`; empty when there is none or
  // when that entry is a number.
  std::u16string FindValue(std::u16string_view keyPath, std::u16string_view valueName);

  // The part of a load that follows locating the file: clears both lists, reads the file, parses
  // its paths and, when there are any, its entries, and frees the content. Both lists stay empty
  // unless both are non-empty, which is the result.
  bool LoadFromFile(std::u16string_view setupDataFile, std::u16string_view driverDirectory);

  // Clears both lists.
  void Clear();
  const tq::SystemInfo& System() const { return system_; }

  // Walks a list in order while visit(item) returns true.
  template <typename Visit>
  void ForEachPath(Visit&& visit) const {
    paths_.ForEach(visit);
  }
  template <typename Visit>
  void ForEachEnter(Visit&& visit) const {
    enters_.ForEach(visit);
  }

 private:
  const tq::SystemInfo& system_;
  CLockedList<CRegPathItem> paths_;
  CLockedList<CRegEnterItem> enters_;
};
