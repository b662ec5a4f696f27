#include "setupdata/setup_data.h"

#include <new>
#include <utility>

#include "base/log.h"
#include "base/number_text.h"
#include "base/text_util.h"
#include "setupdata/setup_data_text.h"

namespace {

using setupdata_text::EqualsFolded;
using setupdata_text::kDriverDirMacro;
using setupdata_text::kSystemDirMacro;
using setupdata_text::IsBlank;
using setupdata_text::Trim;

constexpr std::u16string_view kInstallSection = u"Install";
constexpr std::u16string_view kPathKey = u"REGPATH";
constexpr std::u16string_view kEnterKey = u"REGENTER";
constexpr std::u16string_view kRootPrefix = u"HKEY_LOCAL_MACHINE\\";

// This program is a 64-bit build exactly when its pointers are 8 bytes wide.
constexpr bool kBuild64 = sizeof(void*) == 8;

// The next field as the parser uses it: pairs of quotes collapsed, then trimmed.
bool NextField(CFieldCursor& fields, std::u16string_view& field, std::u16string& scratch) {
  if (!fields.Next(field, scratch)) {
    return false;
  }
  field = Trim(field);
  return true;
}

}  // namespace

CSetupData::CSetupData(const tq::SystemInfo& system) : system_(system) {}

bool CSetupData::ReadPaths(CSetupDataReader& reader) {
  LogWrite(u"CSetupData::ReadPaths");
  paths_.Clear();
  if (!reader.FindSection(kInstallSection)) {
    return false;
  }
  std::u16string scratch;
  std::u16string_view value;
  try {
    while (reader.FindKey(kPathKey, value)) {
      CFieldCursor fields(value);
      std::u16string_view field;
      NextField(fields, field, scratch);
      const std::u16string pathName(field);
      if (pathName.empty() || !NextField(fields, field, scratch)) {
        continue;
      }
      const std::u16string_view key = CSetupDataReader::Unquote(field);
      const std::size_t root = key.find(kRootPrefix);
      if (root == std::u16string_view::npos) {
        continue;
      }
      const std::u16string_view keyPath = key.substr(root + kRootPrefix.size());
      if (keyPath.empty()) {
        continue;
      }
      paths_.Append(CRegPathItem{pathName, std::u16string(keyPath)});
    }
  } catch (const std::bad_alloc&) {
    // Out of memory: the paths read so far stay, the rest of the file is not read.
  }
  return !paths_.Empty();
}

bool CSetupData::ReadEnters(CSetupDataReader& reader, std::u16string_view driverDirectory) {
  LogWrite(u"CSetupData::ReadEnters");
  enters_.Clear();
  if (driverDirectory.empty() || !reader.FindSection(kInstallSection)) {
    return false;
  }
  // Fields with quote pairs are turned into these; each keeps its field until the next line.
  std::u16string pathScratch;
  std::u16string nameScratch;
  std::u16string dataScratch;
  std::u16string tokenScratch;
  std::u16string_view value;
  try {
    while (reader.FindKey(kEnterKey, value)) {
      CFieldCursor fields(value);
      std::u16string_view pathName;
      std::u16string_view valueName;
      std::u16string_view data;
      NextField(fields, pathName, pathScratch);
      if (pathName.empty() || !NextField(fields, valueName, nameScratch)) {
        continue;
      }
      valueName = CSetupDataReader::Unquote(valueName);
      if (valueName.empty() || !NextField(fields, data, dataScratch) || data.empty()) {
        continue;
      }

      // Conditions run up to the first empty field; any one that holds is enough, and every
      // listed one is evaluated. They are checked before the data is expanded so that a line
      // for another system costs no copies.
      bool listed = false;
      bool holds = false;
      std::u16string_view token;
      while (NextField(fields, token, tokenScratch) && !token.empty()) {
        listed = true;
        if (CheckOsCondition(token)) {
          holds = true;
        }
      }
      if (listed && !holds) {
        continue;
      }

      CRegEnterItem item;
      item.type = CSetupDataReader::GetValueType(data);
      if (item.type == REG_TYPE_SZ) {
        item.text = ExpandDirValue(data, driverDirectory);
        if (item.text.empty()) {
          continue;
        }
      } else {
        item.number = ParseNumber(data);
      }
      item.pathName = pathName;
      item.valueName = valueName;

      // A line overrides the retained line just before it for the same value.
      const CRegEnterItem* last = enters_.Last();
      if (last != nullptr && last->pathName == item.pathName && last->valueName == item.valueName) {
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
  if (EqualsFolded(text, kDriverDirMacro)) {
    return std::u16string(driverDirectory);
  }
  if (EqualsFolded(text, kSystemDirMacro)) {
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
  const std::u16string_view rest = Trim(CSetupDataReader::Unquote(afterMacro.substr(1)));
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

  if (token.empty() || EqualsFolded(token, u"ALL")) {
    return true;
  }
  if (EqualsFolded(token, u"BUILD64")) {
    return kBuild64;
  }
  if (EqualsFolded(token, u"BUILD32")) {
    return !kBuild64;
  }
  const Need* need = nullptr;
  for (const auto& known : kVersionTokens) {
    if (EqualsFolded(token, known.token)) {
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
  // Only the first path item for the key counts.
  const CRegPathItem* path = nullptr;
  paths_.ForEach([&](const CRegPathItem& item) {
    if (EqualsFolded(item.keyPath, keyPath)) {
      path = &item;
      return false;
    }
    return true;
  });
  if (path == nullptr) {
    return {};
  }
  // Only the first matching entry counts; a number is never given as text.
  std::u16string text;
  enters_.ForEach([&](const CRegEnterItem& item) {
    if (EqualsFolded(item.pathName, path->pathName) && EqualsFolded(item.valueName, valueName)) {
      if (item.type == REG_TYPE_SZ) {
        text = item.text;
      }
      return false;
    }
    return true;
  });
  return text;
}

bool CSetupData::LoadFromFile(std::u16string_view setupDataFile,
                              std::u16string_view driverDirectory) {
  LogWrite(u"CSetupData::LoadFromFile");
  Clear();
  {
    CSetupDataReader reader;
    if (reader.LoadFile(setupDataFile) && ReadPaths(reader)) {
      ReadEnters(reader, driverDirectory);
    }
    reader.Free();
  }
  // A description with keys but no values (or the reverse) counts as none.
  if (paths_.Empty() || enters_.Empty()) {
    Clear();
    return false;
  }
  return true;
}

void CSetupData::Clear() {
  paths_.Clear();
  enters_.Clear();
}
