// The single-instance table that the tray program shares with the printer software's other
// programs, read by its name as they would: 500 records of 1066 bytes in named shared memory.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/unique_handle_win.h"

namespace tqtest {

inline constexpr int kTableRecords = 500;
inline constexpr std::size_t kTableRecordBytes = 1066;

struct TableRecord {
  int index = 0;
  std::wstring name;  // empty: a free record
  // Window handles of applications 1, 2 and 3 (the tray program), as stored; all bits set while
  // a starting instance has claimed the record.
  std::array<std::uint64_t, 3> windows = {};
};

struct InstanceTable {
  int endMark = -1;  // index of the record that begins with 0x00FF; -1 when there is none
  std::vector<TableRecord> records;  // every record before the end mark (all when there is none)
};

// Decodes the bytes of the whole table (kTableRecords records); false when there are fewer.
bool DecodeInstanceTable(const std::uint8_t* bytes, std::size_t size, InstanceTable& table);

// Opens the named table read-only and decodes it; false with the system's error code in ERROR
// when it does not exist or cannot be viewed.
bool ReadInstanceTable(const std::wstring& name, InstanceTable& table, DWORD* error = nullptr);

// The record of NAME in TABLE, the names compared as the system compares them (ignoring case), or
// null.
const TableRecord* RecordOf(const InstanceTable& table, const std::wstring& name);

// Keeps the table NAME in existence, as the printer software's other programs do while they run,
// so that what an instance left in it is there for the next one. Made here, it gets its end mark
// in record 0 as every creator of the table writes it; a table that exists is left as it is.
class TableHolder {
 public:
  explicit TableHolder(const std::wstring& name);
  explicit operator bool() const { return static_cast<bool>(mapping_); }

 private:
  tq::UniqueKernelHandle mapping_;
};

}  // namespace tqtest
