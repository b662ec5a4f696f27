#include "setupdata/setup_data.h"

#include <new>
#include <string>
#include <utility>

#include "base/log.h"
#include "base/number_text.h"
#include "base/text_util.h"
#include "setupdata/setup_data_content.h"
#include "setupdata/setup_data_text.h"

namespace {

using setupdata_text::kDriverDirMacro;
using setupdata_text::kSystemDirMacro;

using tq::kEnterKey;
using tq::kInstallSection;
using tq::kPathKey;

constexpr std::u16string_view kRootPrefix = u"HKEY_LOCAL_MACHINE\\";

// This program is a 64-bit build exactly when its pointers are 8 bytes wide.
constexpr bool kBuild64 = sizeof(void*) == 8;

// The next field as the parser uses it: pairs of quotes collapsed, then trimmed.
bool NextField(CFieldCursor& fields, std::u16string_view& field, std::u16string& scratch) {
  if (!fields.Next(field, scratch)) {
    return false;
  }
  field = tq::TrimWhiteSpace(field);
  return true;
}

// The path name and key path of one REGPATH value: 0, or the tq::kSkip reason when the line
// gives no path item. The views may point into the scratches.
}  // namespace

int CSetupData::PathOfValue(std::u16string_view value, std::u16string& nameScratch,
                            std::u16string& keyScratch, std::u16string_view& pathName,
                            std::u16string_view& keyPath) {
  CFieldCursor fields(value);
  NextField(fields, pathName, nameScratch);
  std::u16string_view field;
  if (pathName.empty()) {
    return tq::kSkipNoPathName;
  }
  if (!NextField(fields, field, keyScratch)) {
    return tq::kSkipNoKey;
  }
  const std::u16string_view key = CSetupDataReader::Unquote(field);
  if (key.empty()) {
    return tq::kSkipKeyNotQuoted;
  }
  const std::size_t root = key.find(kRootPrefix);
  if (root == std::u16string_view::npos) {
    return tq::kSkipKeyNotUnderRoot;
  }
  keyPath = key.substr(root + kRootPrefix.size());
  return keyPath.empty() ? tq::kSkipEmptyKeyPath : 0;
}

CSetupData::CSetupData(const tq::SystemInfo& system) : system_(system) {}

bool CSetupData::ReadPaths(CSetupDataReader& reader) {
  MakeLists();
  return FillPaths(reader);
}

bool CSetupData::ReadEnters(CSetupDataReader& reader, std::u16string_view driverDirectory) {
  MakeLists();
  return FillEnters(reader, driverDirectory);
}

bool CSetupData::FillPaths(CSetupDataReader& reader) const {
  LogWrite(u"CSetupData::ReadPaths");
  paths_.Clear();
  if (!reader.FindSection(kInstallSection)) {
    return false;
  }
  std::u16string nameScratch;
  std::u16string keyScratch;
  std::u16string_view value;
  try {
    while (reader.FindKey(kPathKey, value)) {
      std::u16string_view pathName;
      std::u16string_view keyPath;
      const int reason = PathOfValue(value, nameScratch, keyScratch, pathName, keyPath);
      if (reason == 0) {
        paths_.Append(
            CRegPathItem{std::u16string(pathName), std::u16string(keyPath), reader.LineNumber()});
      } else if (skipSink_ != nullptr) {
        ReportSkip({reader.LineNumber(), reason});
      }
    }
  } catch (const std::bad_alloc&) {
    // Out of memory: the paths read so far stay, the rest of the file is not read.
  }
  return !paths_.Empty();
}

int CSetupData::EnterOfValue(std::u16string_view value, std::u16string_view driverDirectory,
                             EnterScratch& scratch, CRegEnterItem& item,
                             std::vector<std::u16string>* conditions) const {
  CFieldCursor fields(value);
  std::u16string_view pathName;
  std::u16string_view valueName;
  std::u16string_view data;
  NextField(fields, pathName, scratch.path);
  if (pathName.empty()) {
    return tq::kSkipNoPathName;
  }
  if (!NextField(fields, valueName, scratch.name)) {
    return tq::kSkipNoValueName;
  }
  valueName = CSetupDataReader::Unquote(valueName);
  if (valueName.empty()) {
    return tq::kSkipNoValueName;
  }
  if (!NextField(fields, data, scratch.data) || data.empty()) {
    return tq::kSkipNoData;
  }

  // Conditions run up to the first empty field; any one that holds is enough, and every listed
  // one is evaluated. They are checked before the data is expanded so that a line for another
  // system costs no copies.
  bool listed = false;
  bool holds = false;
  std::u16string_view token;
  while (NextField(fields, token, scratch.token) && !token.empty()) {
    listed = true;
    if (CheckOsCondition(token)) {
      holds = true;
    }
    if (conditions != nullptr) {
      conditions->emplace_back(token);
    }
  }
  if (listed && !holds) {
    return tq::kSkipNoConditionHolds;
  }

  item.type = CSetupDataReader::GetValueType(data);
  if (item.type == REG_TYPE_SZ) {
    item.text = ExpandDirValue(data, driverDirectory);
    if (item.text.empty()) {
      return tq::kSkipNoText;
    }
    item.number = 0;
  } else {
    item.text.clear();
    item.number = ParseNumber(data);
  }
  item.pathName = pathName;
  item.valueName = valueName;
  return 0;
}

void CSetupData::ReportSkip(const tq::SetupDataSkip& skip) const {
  if (skipSink_ != nullptr) {
    skipSink_->Skipped(skip);
  }
}

bool CSetupData::FillEnters(CSetupDataReader& reader, std::u16string_view driverDirectory) const {
  LogWrite(u"CSetupData::ReadEnters");
  enters_.Clear();
  if (!reader.FindSection(kInstallSection)) {
    return false;
  }
  EnterScratch scratch;
  std::u16string_view value;
  std::vector<std::u16string> conditions;
  try {
    while (reader.FindKey(kEnterKey, value)) {
      if (driverDirectory.empty()) {
        // Without a driver directory no line gives an entry; only a listener needs the rest.
        if (skipSink_ == nullptr) {
          return false;
        }
        ReportSkip({reader.LineNumber(), tq::kSkipNoDriverDirectory});
        continue;
      }
      CRegEnterItem item;
      conditions.clear();
      const int reason = EnterOfValue(value, driverDirectory, scratch, item,
                                      skipSink_ != nullptr ? &conditions : nullptr);
      if (reason != 0) {
        if (skipSink_ != nullptr) {
          ReportSkip({reader.LineNumber(), reason, 0, conditions});
        }
        continue;
      }
      item.line = reader.LineNumber();
      // A line overrides the retained line just before it for the same value.
      const CRegEnterItem* last = enters_.Last();
      if (last != nullptr && last->pathName == item.pathName && last->valueName == item.valueName) {
        if (skipSink_ != nullptr) {
          ReportSkip({last->line, tq::kSkipReplaced, item.line});
        }
        enters_.RemoveLast();
      }
      enters_.Append(std::move(item));
    }
  } catch (const std::bad_alloc&) {
    // Out of memory: the entries read so far stay, the rest of the file is not read.
  }
  return !enters_.Empty();
}

std::u16string CSetupData::ExpandDirValue(std::u16string_view text,
                                          std::u16string_view driverDirectory) const {
  if (text.empty() || driverDirectory.empty()) {
    return {};
  }
  if (tq::EqualsIgnoreAsciiCase(text, kDriverDirMacro)) {
    return std::u16string(driverDirectory);
  }
  if (tq::EqualsIgnoreAsciiCase(text, kSystemDirMacro)) {
    std::u16string systemDirectory = system_.SystemDirectory();
    if (!systemDirectory.empty()) {
      return systemDirectory;
    }
  }

  // A macro inside the text is found only in capitals: MACRO+"rest" gives the directory followed
  // directly by the rest; whatever precedes the macro is not used.
  std::size_t macro = text.find(kDriverDirMacro);
  const bool isDriverDir = macro != std::u16string_view::npos;
  if (!isDriverDir) {
    macro = text.find(kSystemDirMacro);
    if (macro == std::u16string_view::npos) {
      return std::u16string(CSetupDataReader::Unquote(text));
    }
  }
  const std::size_t macroLength = isDriverDir ? kDriverDirMacro.size() : kSystemDirMacro.size();
  const std::u16string_view afterMacro = text.substr(macro + macroLength);
  if (afterMacro.empty() || afterMacro.front() != u'+') {
    return {};
  }
  const std::u16string_view rest =
      tq::TrimWhiteSpace(CSetupDataReader::Unquote(afterMacro.substr(1)));
  if (rest.empty()) {
    return {};
  }
  std::u16string result;
  if (isDriverDir) {
    result.reserve(driverDirectory.size() + rest.size());
    result.append(driverDirectory);
  } else {
    result = system_.SystemDirectory();
    if (result.empty()) {
      // Without the system directory the rest alone would name a different place: no text.
      return {};
    }
  }
  result.append(rest);
  return result;
}

std::int32_t CSetupData::ParseNumber(std::u16string_view text) {
  if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    return tq::ReadLong(text.substr(2), 16);
  }
  return tq::ReadLong(text, 10);
}

bool CSetupData::CheckOsCondition(std::u16string_view token) const {
  enum class Need { kWin9x, kWinNt, kWinNt40, kWin2000, kWin2kLater };
  static constexpr struct {
    std::u16string_view token;
    Need need;
  } kVersionTokens[] = {
      {u"WIN9X", Need::kWin9x},           {u"WINNT", Need::kWinNt},
      {u"WINNT40", Need::kWinNt40},       {u"WIN2000", Need::kWin2000},
      {u"WIN2KLATER", Need::kWin2kLater},
  };

  if (token.empty() || tq::EqualsIgnoreAsciiCase(token, u"ALL")) {
    return true;
  }
  if (tq::EqualsIgnoreAsciiCase(token, u"BUILD64")) {
    return kBuild64;
  }
  if (tq::EqualsIgnoreAsciiCase(token, u"BUILD32")) {
    return !kBuild64;
  }
  const Need* need = nullptr;
  for (const auto& known : kVersionTokens) {
    if (tq::EqualsIgnoreAsciiCase(token, known.token)) {
      need = &known.need;
      break;
    }
  }
  if (need == nullptr) {
    return false;
  }

  // A system that does not tell its version satisfies no version condition.
  tq::OsVersion version;
  if (!system_.QueryVersion(version)) {
    return false;
  }
  const bool nt = version.platformId == tq::kPlatformNt;
  switch (*need) {
    case Need::kWin9x:
      return version.platformId == tq::kPlatformWin9x;
    case Need::kWinNt:
      return nt;
    case Need::kWinNt40:
      return nt && version.major == 4;
    case Need::kWin2000:
      return nt && version.major >= 5;
    case Need::kWin2kLater:
      return nt && ((version.major == 5 && version.minor >= 1) || version.major >= 6);
  }
  return false;
}

std::u16string CSetupData::FindValue(std::u16string_view keyPath, std::u16string_view valueName) {
  LogWrite(u"CSetupData::FindValue");
  if (content_.loaded) {
    return FindInContent(keyPath, valueName);
  }
  const CRegEnterItem* entry = FindEntry(keyPath, valueName);
  // A number is never given as text.
  return entry != nullptr && entry->type == REG_TYPE_SZ ? entry->text : std::u16string();
}

const CRegEnterItem* CSetupData::FindEntry(std::u16string_view keyPath,
                                           std::u16string_view valueName) const {
  MakeLists();
  // Only the first path item for the key counts.
  const CRegPathItem* path = nullptr;
  paths_.ForEach([&](const CRegPathItem& item) {
    if (tq::EqualsIgnoreAsciiCase(item.keyPath, keyPath)) {
      path = &item;
      return false;
    }
    return true;
  });
  if (path == nullptr) {
    return nullptr;
  }
  // Only the first matching entry counts.
  const CRegEnterItem* entry = nullptr;
  enters_.ForEach([&](const CRegEnterItem& item) {
    if (tq::EqualsIgnoreAsciiCase(item.pathName, path->pathName) &&
        tq::EqualsIgnoreAsciiCase(item.valueName, valueName)) {
      entry = &item;
      return false;
    }
    return true;
  });
  return entry;
}

void CSetupData::Clear() {
  FreeContent();
  paths_.Clear();
  enters_.Clear();
}

void CSetupData::MakeLists() const {
  if (!content_.loaded) {
    return;
  }
  content_.loaded = false;
  if (!FillPaths(content_.reader) || !FillEnters(content_.reader, content_.driverDirectory)) {
    paths_.Clear();
    enters_.Clear();
  }
  FreeContent();
}
