#include "instance_table_read_win.h"

#include "base/unique_handle_win.h"

namespace tqtest {
namespace {

constexpr std::size_t kNameBytes = 1040;
constexpr std::size_t kWindowOffsets[3] = {1042, 1050, 1058};
constexpr char16_t kEndMark = 0x00FF;

std::uint16_t Unit(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint64_t Little64(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) {
    value = (value << 8) | bytes[i];
  }
  return value;
}

}  // namespace

bool DecodeInstanceTable(const std::uint8_t* bytes, std::size_t size, InstanceTable& table) {
  table = {};
  if (bytes == nullptr || size < kTableRecords * kTableRecordBytes) {
    return false;
  }
  for (int k = 0; k < kTableRecords; ++k) {
    const std::uint8_t* record = bytes + k * kTableRecordBytes;
    if (Unit(record) == kEndMark) {
      table.endMark = k;
      break;
    }
    TableRecord entry;
    entry.index = k;
    for (std::size_t i = 0; i < kNameBytes && Unit(record + i) != 0; i += 2) {
      entry.name += static_cast<wchar_t>(Unit(record + i));
    }
    for (int w = 0; w < 3; ++w) {
      entry.windows[w] = Little64(record + kWindowOffsets[w]);
    }
    table.records.push_back(std::move(entry));
  }
  return true;
}

const TableRecord* RecordOf(const InstanceTable& table, const std::wstring& name) {
  for (const TableRecord& record : table.records) {
    if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, record.name.c_str(), -1, name.c_str(),
                       -1) == CSTR_EQUAL) {
      return &record;
    }
  }
  return nullptr;
}

TableHolder::TableHolder(const std::wstring& name)
    : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  static_cast<DWORD>(kTableRecords * kTableRecordBytes),
                                  name.c_str())) {
  if (!mapping_ || GetLastError() == ERROR_ALREADY_EXISTS) {
    return;
  }
  tq::UniqueMappingView view(
      MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, kTableRecordBytes));
  if (!view) {
    mapping_.Reset();
    return;
  }
  static_cast<std::uint8_t*>(view.Get())[0] = static_cast<std::uint8_t>(kEndMark);
}

bool ReadInstanceTable(const std::wstring& name, InstanceTable& table, DWORD* error) {
  table = {};
  constexpr std::size_t kBytes = kTableRecords * kTableRecordBytes;
  tq::UniqueKernelHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
  tq::UniqueMappingView view(mapping ? MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, kBytes)
                                     : nullptr);
  if (!view) {
    if (error != nullptr) {
      *error = GetLastError();
    }
    return false;
  }
  if (error != nullptr) {
    *error = 0;
  }
  return DecodeInstanceTable(static_cast<const std::uint8_t*>(view.Get()), kBytes, table);
}

}  // namespace tqtest
