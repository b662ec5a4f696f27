// The load of a setup-data file that keeps its content, and the answers given from that content:
// only the lines whose bytes could hold the answer are decoded and parsed.
#include "setupdata/setup_data.h"

#include <new>
#include <string>
#include <utility>

#include "base/log.h"
#include "base/text_util.h"
#include "setupdata/setup_data_content.h"

std::u16string CSetupData::FindInContent(std::u16string_view keyPath,
                                         std::u16string_view valueName) {
  // The answer is the one the lists would give: the same rules run on the lines whose bytes could
  // hold it, and the lists' order and overrides follow from the order of the lines.
  try {
    // The first path item for the key gives the path name.
    std::u16string pathName;
    bool found = false;
    std::u16string nameScratch;
    std::u16string keyScratch;
    for (const std::string_view raw : content_.pathValues) {
      std::u16string_view value;
      if (!tq::PathCouldMatch(raw, keyPath) || !content_.reader.Decode(raw, value)) {
        continue;
      }
      std::u16string_view name;
      std::u16string_view key;
      if (PathOfValue(value, nameScratch, keyScratch, name, key) == 0 &&
          tq::EqualsIgnoreAsciiCase(key, keyPath)) {
        pathName.assign(name);
        found = true;
        break;
      }
    }
    if (!found) {
      return {};
    }

    // The first entry of that path and value name stays in the list unless the next entry that
    // applies is for exactly the same value, which then takes its place; so once a match is
    // held, every following line is parsed until one applies.
    EnterScratch scratch;
    CRegEnterItem held;
    bool holding = false;
    CRegEnterItem item;
    for (const std::string_view raw : content_.enterValues) {
      if (!holding && !tq::EnterCouldMatch(raw, pathName, valueName)) {
        continue;
      }
      std::u16string_view value;
      if (!content_.reader.Decode(raw, value) ||
          EnterOfValue(value, content_.driverDirectory, scratch, item) != 0) {
        continue;
      }
      if (holding) {
        if (item.pathName != held.pathName || item.valueName != held.valueName) {
          break;
        }
        std::swap(held, item);
      } else if (tq::EqualsIgnoreAsciiCase(item.pathName, pathName) &&
                 tq::EqualsIgnoreAsciiCase(item.valueName, valueName)) {
        std::swap(held, item);
        holding = true;
      }
    }
    // A number is never given as text.
    if (holding && held.type == REG_TYPE_SZ) {
      return std::move(held.text);
    }
  } catch (const std::bad_alloc&) {
    // Out of memory: no answer.
  }
  return {};
}

bool CSetupData::LoadFromFile(std::u16string_view setupDataFile,
                              std::u16string_view driverDirectory) {
  LogWrite(u"CSetupData::LoadFromFile");
  Clear();
  return content_.reader.LoadFile(setupDataFile) && TakeContent(driverDirectory);
}

bool CSetupData::LoadFromBytes(std::string_view bytes, std::u16string_view driverDirectory) {
  Clear();
  return content_.reader.LoadBytes(bytes) && TakeContent(driverDirectory);
}

bool CSetupData::TakeContent(std::u16string_view driverDirectory) {
  // One pass over the "Install" section notes where its key lines are; lines are parsed only
  // until one path item and one entry are known to exist.
  bool anyPath = false;
  bool anyEnter = false;
  if (content_.reader.FindSection(tq::kInstallSection) &&
      content_.reader.CollectKeys(tq::kPathKey, tq::kEnterKey, content_.pathValues,
                                  content_.enterValues)) {
    try {
      content_.driverDirectory.assign(driverDirectory);
      std::u16string nameScratch;
      std::u16string keyScratch;
      for (const std::string_view raw : content_.pathValues) {
        std::u16string_view value;
        std::u16string_view name;
        std::u16string_view key;
        if (content_.reader.Decode(raw, value) &&
            PathOfValue(value, nameScratch, keyScratch, name, key) == 0) {
          anyPath = true;
          break;
        }
      }
      // Without a driver directory no line gives an entry.
      EnterScratch scratch;
      CRegEnterItem item;
      for (std::size_t i = 0;
           anyPath && !driverDirectory.empty() && i < content_.enterValues.size(); ++i) {
        std::u16string_view value;
        if (content_.reader.Decode(content_.enterValues[i], value) &&
            EnterOfValue(value, driverDirectory, scratch, item) == 0) {
          anyEnter = true;
          break;
        }
      }
    } catch (const std::bad_alloc&) {
      anyPath = false;
    }
  }
  // A description with keys but no values (or the reverse) counts as none.
  if (!anyPath || !anyEnter) {
    Clear();
    return false;
  }
  content_.loaded = true;
  return true;
}

void CSetupData::FreeContent() const {
  content_.Free();
}
