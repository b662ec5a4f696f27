// What the tests read back of the kit: the record lines its stand-in programs and utility module
// append, waited for with a time-out.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kit_record_win.h"

namespace tqtest {

using Record = std::vector<std::wstring>;

// Starts the record afresh.
inline void ClearRecords() {
  DeleteFileW(tqkit::RecordFilePath().c_str());
}

// Every record line whose first field is NAME.
inline std::vector<Record> RecordsOf(const std::wstring& name) {
  std::vector<Record> found;
  for (Record& record : tqkit::ReadRecords()) {
    if (!record.empty() && record[0] == name) {
      found.push_back(std::move(record));
    }
  }
  return found;
}

// Waits up to TIMEOUT_MS until COUNT lines of NAME are there; those read by then.
inline std::vector<Record> WaitForRecords(const std::wstring& name, std::size_t count = 1,
                                          DWORD timeoutMs = 15000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  std::vector<Record> found = RecordsOf(name);
  while (found.size() < count && GetTickCount64() < end) {
    Sleep(50);
    found = RecordsOf(name);
  }
  return found;
}

// The bytes of a record's command file (its fifth field), decoded from hexadecimal.
inline std::string RecordedFileBytes(const Record& record) {
  std::string bytes;
  if (record.size() > 4) {
    tqkit::BytesFromHex(record[4], bytes);
  }
  return bytes;
}

// A command file's bytes for TEXT: UTF-16 LE code units and one NUL, written out by hand.
inline std::string Utf16FileBytes(const std::wstring& text) {
  std::string bytes;
  for (const wchar_t c : text + L'\0') {
    bytes += static_cast<char>(c & 0xff);
    bytes += static_cast<char>((c >> 8) & 0xff);
  }
  return bytes;
}

}  // namespace tqtest
