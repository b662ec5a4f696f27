// The registry description of one setup-data file as it applies on the running system: the keys
// of its "Install" section (REGPATH lines) and the values given to them (REGENTER lines), with
// operating-system conditions evaluated and directory macros expanded. One object answers one
// question and is then discarded; nothing is cached between questions. An object is used by one
// thread at a time.
//
// A load keeps the file's content and where its REGPATH and REGENTER values are, and answers
// FindValue from them, decoding only the lines that can hold the answer. The lists are made from
// that content when they are first walked or read into.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/system_info.h"
#include "setupdata/locked_list.h"
#include "setupdata/reg_items.h"
#include "setupdata/setup_data_content.h"
#include "setupdata/setup_data_reader.h"
#include "setupdata/setup_data_skips.h"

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
  // The entry that FindValue answers from (a number too), from the lists; null when there is none.
  const CRegEnterItem* FindEntry(std::u16string_view keyPath, std::u16string_view valueName) const;

  // Tells `sink` (null: nobody) of every REGPATH and REGENTER line that the lists leave out, as
  // they are read. The program passes none.
  void ReportSkipsTo(tq::SetupDataSkipSink* sink) { skipSink_ = sink; }

  // The part of a load that follows locating the file: clears both lists and reads the file. The
  // result is whether its paths and entries would both be non-empty; when not, both lists stay
  // empty and the content is freed.
  bool LoadFromFile(std::u16string_view setupDataFile, std::u16string_view driverDirectory);
  // The same with the file's bytes already in memory.
  bool LoadFromBytes(std::string_view bytes, std::u16string_view driverDirectory);

  // Clears both lists.
  void Clear();
  const tq::SystemInfo& System() const { return system_; }

  // Walks a list in order while visit(item) returns true.
  template <typename Visit>
  void ForEachPath(Visit&& visit) const {
    MakeLists();
    paths_.ForEach(visit);
  }
  template <typename Visit>
  void ForEachEnter(Visit&& visit) const {
    MakeLists();
    enters_.ForEach(visit);
  }

 private:
  // Fields with quote pairs are turned into these; each keeps its field until the next line.
  struct EnterScratch {
    std::u16string path;
    std::u16string name;
    std::u16string data;
    std::u16string token;
  };

  // The path name and key path of one REGPATH value: 0, or the tq::kSkip reason when the line
  // gives no path item. The views may point into the scratches.
  static int PathOfValue(std::u16string_view value, std::u16string& nameScratch,
                         std::u16string& keyScratch, std::u16string_view& pathName,
                         std::u16string_view& keyPath);

  // The rest of a load once content_ holds the file; frees it and clears both lists on failure.
  bool TakeContent(std::u16string_view driverDirectory);
  // The lists from the loaded content, which is then freed; nothing when there is none.
  void MakeLists() const;
  void FreeContent() const;
  bool FillPaths(CSetupDataReader& reader) const;
  bool FillEnters(CSetupDataReader& reader, std::u16string_view driverDirectory) const;
  // The entry that one REGENTER value gives here: 0, or the tq::kSkip reason when the line gives
  // none (its conditions listed in `conditions` when wanted).
  int EnterOfValue(std::u16string_view value, std::u16string_view driverDirectory,
                   EnterScratch& scratch, CRegEnterItem& item,
                   std::vector<std::u16string>* conditions = nullptr) const;
  void ReportSkip(const tq::SetupDataSkip& skip) const;
  // FindValue over the loaded content.
  std::u16string FindInContent(std::u16string_view keyPath, std::u16string_view valueName);

  const tq::SystemInfo& system_;
  tq::SetupDataSkipSink* skipSink_ = nullptr;
  // Made from the content on first use; see MakeLists.
  mutable CLockedList<CRegPathItem> paths_;
  mutable CLockedList<CRegEnterItem> enters_;
  // From a load until the lists are made (setup_data_load.cpp).
  mutable tq::SetupDataContent content_;
};
