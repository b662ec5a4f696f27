#include "frame/instance_table.h"

#include <optional>

#include "base/log.h"

namespace tq {
namespace {

constexpr std::size_t kMapNameUnits = kMapNameBytes / 2;

std::size_t RecordOffset(int k) {
  return static_cast<std::size_t>(k) * MAP_RECORD_SIZE;
}

// Puts the number together from its highest byte down, whatever the machine's own byte order: the
// bytes 34 12 give 0x12 first and then 0x1234.
std::uint64_t ReadLittle(std::span<const std::uint8_t> bytes, std::size_t offset, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
  }
  return value;
}

void WriteLittle(std::span<std::uint8_t> bytes, std::size_t offset, int size, std::uint64_t value) {
  for (int i = 0; i < size; ++i) {
    bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Takes record k for the printer: its name, and every field of the record cleared.
bool TakeRecord(std::span<std::uint8_t> table, int k, std::u16string_view printerKey) {
  // A refused name is turned down before anything is written, so the record, and an end mark in
  // it, stay as they were.
  if (!WriteMapName(table, k, printerKey)) {
    return false;
  }
  WriteMapReserved(table, k, 0);
  for (int slot = 0; slot < 3; ++slot) {
    WriteMapWindow(table, k, slot, 0);
  }
  return true;
}

// Step two of the check: the first free record in front of the end mark, or the end-mark record
// with the mark moved one record on.
int ClaimRecord(MapTableAccess& table, std::u16string_view printerKey) {
  for (int k = 0; k < MAP_RECORD_COUNT; ++k) {
    // Optional, so that the view can be dropped and made again one record longer within the same
    // step.
    std::optional<MapRecordView> view;
    view.emplace(table, k);
    if (!view->Valid()) {
      return kMapUnusable;
    }
    if (MapFirstUnit(view->Bytes(), k) == MAP_END_MARK) {
      // The mark moves on, so the record after it must lie within the table.
      view.reset();
      // With the mark in the last record the table is full; it is left untouched and the caller
      // learns that it is unusable.
      if (k + 1 >= MAP_RECORD_COUNT) {
        return kMapUnusable;
      }
      view.emplace(table, k + 1);
      if (!view->Valid()) {
        return kMapUnusable;
      }
    }
    const std::span<std::uint8_t> bytes = view->Bytes();
    // Read again because the bytes may come from the new, longer mapping.
    const char16_t first = MapFirstUnit(bytes, k);
    if (first == 0 || first == MAP_END_MARK) {
      if (!TakeRecord(bytes, k, printerKey)) {
        return kMapUnusable;
      }
      if (first == MAP_END_MARK) {
        // Record k has just lost the mark to the printer's name, so the mark has to be set behind
        // it, or later walks would run past the used records.
        WriteMapFirstUnit(bytes, k + 1, MAP_END_MARK);
      }
    }
    // Also true for the record taken a few lines above, whose name is now the printer's. Records
    // of other printers do not match, and the loop goes on to the next.
    if (table.NamesEqual(ReadMapName(bytes, k), printerKey)) {
      WriteMapWindow(bytes, k, kMapOwnSlot, kMapClaimed);
      LogWrite(u"exit : CheckMapPrinter(0)[3]");
      return kMapNotServed;
    }
  }
  LogWrite(u"exit : CheckMapPrinter(0)[3]");
  return kMapNotServed;
}

// A table without its end mark: the mark goes to the record behind the last one in use, where the
// table's users would have put it, when the claim that follows finds room (a free record in front
// of the mark, or a record behind it for the mark to move to) for a key it can hold. False, with
// nothing written, otherwise or when the view fails.
bool RestoreEndMark(MapTableAccess& table, int lastInUse, bool freeInFront,
                    std::u16string_view printerKey) {
  const int mark = lastInUse + 1;
  if (mark >= MAP_RECORD_COUNT || (!freeInFront && mark + 1 >= MAP_RECORD_COUNT) ||
      !MapNameFits(printerKey)) {
    return false;
  }
  const MapRecordView view(table, mark);
  if (!view.Valid()) {
    return false;
  }
  LogWriteInt(u"CheckMapPrinter : end mark restored", mark);
  WriteMapFirstUnit(view.Bytes(), mark, MAP_END_MARK);
  return true;
}

}  // namespace

MapRecordView::MapRecordView(MapTableAccess& table, int lastRecord) : table_(table) {
  std::span<std::uint8_t> bytes = table_.MapThrough(lastRecord);
  // Record k needs (k + 1) whole records mapped, so record 0 needs one.
  if (bytes.size() >= RecordOffset(lastRecord + 1)) {
    bytes_ = bytes;
  } else if (!bytes.empty()) {
    // A mapping that is too short is given back here, because the destructor unmaps only a valid
    // view.
    table_.Unmap();
  }
}

MapRecordView::~MapRecordView() {
  if (Valid()) {
    table_.Unmap();
  }
}

// Stops at the first NUL, or at the end of the field if there is none.
std::u16string ReadMapName(std::span<const std::uint8_t> table, int k) {
  std::u16string name;
  const std::size_t base = RecordOffset(k) + kMapNameOffset;
  for (std::size_t i = 0; i < kMapNameUnits; ++i) {
    const auto unit = static_cast<char16_t>(ReadLittle(table, base + 2 * i, 2));
    if (unit == 0) {
      break;
    }
    name.push_back(unit);
  }
  return name;
}

// This unit carries the record's state: 0 for a free record, MAP_END_MARK for the end of the
// table, anything else for the start of a name.
char16_t MapFirstUnit(std::span<const std::uint8_t> table, int k) {
  return static_cast<char16_t>(ReadLittle(table, RecordOffset(k) + kMapNameOffset, 2));
}

std::uint64_t ReadMapWindow(std::span<const std::uint8_t> table, int k, int slot) {
  return ReadLittle(table, RecordOffset(k) + kMapWindowOffsets[slot], 8);
}

std::uint16_t ReadMapReserved(std::span<const std::uint8_t> table, int k) {
  return static_cast<std::uint16_t>(ReadLittle(table, RecordOffset(k) + kMapReservedOffset, 2));
}

void WriteMapFirstUnit(std::span<std::uint8_t> table, int k, char16_t unit) {
  WriteLittle(table, RecordOffset(k) + kMapNameOffset, 2, unit);
}

void WriteMapWindow(std::span<std::uint8_t> table, int k, int slot, std::uint64_t window) {
  WriteLittle(table, RecordOffset(k) + kMapWindowOffsets[slot], 8, window);
}

void WriteMapReserved(std::span<std::uint8_t> table, int k, std::uint16_t value) {
  WriteLittle(table, RecordOffset(k) + kMapReservedOffset, 2, value);
}

bool MapNameFits(std::u16string_view name) {
  // A NUL inside would make the record read back as another name, and a name that begins with
  // the end mark as the end of the table.
  return name.size() <= kMapNameMaxUnits && name.find(u'\0') == std::u16string_view::npos &&
         (name.empty() || name.front() != MAP_END_MARK);
}

bool WriteMapName(std::span<std::uint8_t> table, int k, std::u16string_view name) {
  if (!MapNameFits(name)) {
    return false;
  }
  const std::size_t base = RecordOffset(k) + kMapNameOffset;
  for (std::size_t i = 0; i < name.size(); ++i) {
    WriteLittle(table, base + 2 * i, 2, name[i]);
  }
  WriteLittle(table, base + 2 * name.size(), 2, 0);
  return true;
}

int CheckMapPrinter(MapTableAccess& table, std::u16string_view printerKey,
                    std::uint64_t& foundWindow, ClaimTakeOver claims) {
  LogWrite(u"enter : CheckMapPrinter");
  foundWindow = 0;
  bool endMarkFound = false;
  int lastInUse = -1;
  int firstFree = -1;
  for (int k = 0; k < MAP_RECORD_COUNT && !endMarkFound; ++k) {
    const MapRecordView view(table, k);
    if (!view.Valid()) {
      return kMapUnusable;
    }
    const std::span<std::uint8_t> bytes = view.Bytes();
    const char16_t first = MapFirstUnit(bytes, k);
    if (first == MAP_END_MARK) {
      endMarkFound = true;
      continue;
    }
    if (first != 0) {
      lastInUse = k;
    } else if (firstFree < 0) {
      firstFree = k;
    }
    if (!table.NamesEqual(ReadMapName(bytes, k), printerKey)) {
      continue;
    }
    const std::uint64_t window = ReadMapWindow(bytes, k, kMapOwnSlot);
    if (window == 0) {
      WriteMapWindow(bytes, k, kMapOwnSlot, kMapClaimed);
      LogWrite(u"exit : CheckMapPrinter(0)[1]");
      return kMapNotServed;
    }
    if (window != kMapClaimed && table.ServesPrinter(window, ReadMapName(bytes, k))) {
      foundWindow = window;
      LogWrite(u"exit : CheckMapPrinter(1)");
      return kMapServed;
    }
    if (window == kMapClaimed && claims == ClaimTakeOver::kRefused) {
      LogWrite(u"exit : CheckMapPrinter(3)");
      return kMapBeingClaimed;
    }
    // The instance that entered it has gone, or never got as far as entering its window.
    WriteMapWindow(bytes, k, kMapOwnSlot, kMapClaimed);
    LogWrite(u"exit : CheckMapPrinter(0)[2]");
    return kMapNotServed;
  }
  if (endMarkFound ||
      RestoreEndMark(table, lastInUse, firstFree >= 0 && firstFree < lastInUse, printerKey)) {
    return ClaimRecord(table, printerKey);
  }
  // Every record is in use and none is the end mark: nothing is claimed.
  LogWrite(u"exit : CheckMapPrinter(0)[3]");
  return kMapNotServed;
}

// Expects the record to have been claimed before: it never adds one, and reaching the end mark
// first is reported with a result of its own.
int SethWindowSub(MapTableAccess& table, std::u16string_view printerKey, std::uint64_t window) {
  for (int k = 0; k < MAP_RECORD_COUNT; ++k) {
    const MapRecordView view(table, k);
    if (!view.Valid()) {
      return kWindowNoTable;
    }
    const std::span<std::uint8_t> bytes = view.Bytes();
    if (MapFirstUnit(bytes, k) == MAP_END_MARK) {
      return kWindowEndMarkFirst;
    }
    if (table.NamesEqual(ReadMapName(bytes, k), printerKey)) {
      WriteMapWindow(bytes, k, kMapOwnSlot, window);
      return kWindowEntered;
    }
  }
  LogWrite(u"exit : SethWindowSub");
  return kWindowRecordNotFound;
}

void ReleaseMapPrinter(MapTableAccess& table, std::u16string_view printerKey,
                       std::uint64_t window) {
  for (int k = 0; k < MAP_RECORD_COUNT; ++k) {
    const MapRecordView view(table, k);
    if (!view.Valid() || MapFirstUnit(view.Bytes(), k) == MAP_END_MARK) {
      return;
    }
    const std::span<std::uint8_t> bytes = view.Bytes();
    // A record of the printer that another instance has taken over since is its own.
    if (table.NamesEqual(ReadMapName(bytes, k), printerKey) &&
        ReadMapWindow(bytes, k, kMapOwnSlot) == window) {
      // The other programs' windows keep the record; its other fields stay for the next taker.
      if (ReadMapWindow(bytes, k, 0) == 0 && ReadMapWindow(bytes, k, 1) == 0) {
        WriteMapFirstUnit(bytes, k, 0);
      }
      WriteMapWindow(bytes, k, kMapOwnSlot, 0);
      return;
    }
  }
}

std::u16string InstanceLockName(std::u16string_view mapName) {
  constexpr std::u16string_view kPrefix = u"TQTrayTableLock_";
  constexpr std::size_t kMaxLength = 259;
  std::u16string name(kPrefix);
  for (char16_t c : mapName) {
    // A backslash separates the namespace in Windows object names, so Local\T becomes
    // TQTrayTableLock_Local_T.
    name.push_back(c == u'\\' ? u'_' : c);
  }
  if (name.size() <= kMaxLength) {
    return name;
  }
  // FNV-1a over the table name's code units keeps long names apart.
  std::uint64_t hash = 14695981039346656037ull;
  for (char16_t c : mapName) {
    hash = (hash ^ c) * 1099511628211ull;
  }
  constexpr std::size_t kHashDigits = 16;
  // Keeps 259 - 16 - 1 = 242 units, so that with the # and 16 digits the name is exactly 259 long.
  // The hash is taken over the whole table name, including the part cut off here.
  name.resize(kMaxLength - kHashDigits - 1);
  name.push_back(u'#');
  // Highest four bits first: shifts 60 down to 0 in steps of 4 give 16 digits, leading zeros
  // included.
  for (int shift = 60; shift >= 0; shift -= 4) {
    name.push_back(u"0123456789ABCDEF"[(hash >> shift) & 0xF]);
  }
  return name;
}

}  // namespace tq
