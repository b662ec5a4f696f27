// The record file of the sample driver package: the stand-in modules and programs append one line
// per call describing what they were given, and the tests read those lines back. The file is
// "tqkit-record.txt" in the temporary folder, written as UTF-8, one call per line.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tqkit {

inline constexpr wchar_t kRecordFileName[] = L"tqkit-record.txt";
// While an event of this name exists and is not set, the utility module's functions wait.
inline constexpr wchar_t kUtilityHoldEvent[] = L"TQKitUtilityHold";
// The registered message that the broadcasting utility module (TQUTILB.DLL) sends to every window.
inline constexpr wchar_t kUtilityNoticeMessage[] = L"TQKitUtilityNotice";

// Full path of the record file; empty when there is no temporary folder.
inline std::wstring RecordFilePath() {
  wchar_t dir[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, dir);
  if (length == 0 || length > MAX_PATH) {
    return {};
  }
  return std::wstring(dir, length) + kRecordFileName;
}

inline std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  }
  return out;
}

inline std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) {
    return {};
  }
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  }
  return out;
}

// Bytes as two lower-case hexadecimal digits each, so that a record can hold any file's bytes.
inline std::wstring HexBytes(const std::string& bytes) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring hex;
  hex.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    hex += kDigits[value >> 4];
    hex += kDigits[value & 0x0f];
  }
  return hex;
}

// The bytes of HexBytes' text; false for text that is not such a text.
inline bool BytesFromHex(const std::wstring& hex, std::string& bytes) {
  const auto digit = [](wchar_t c) {
    return c >= L'0' && c <= L'9' ? c - L'0' : c >= L'a' && c <= L'f' ? c - L'a' + 10 : -1;
  };
  bytes.clear();
  if (hex.size() % 2 != 0) {
    return false;
  }
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// Fields of a record line are separated by a tab; the first field names the call.
inline constexpr wchar_t kFieldSeparator = L'\t';

// Appends FIELDS joined by tabs as one line. Tabs and line breaks inside a field become blanks so
// that a line always splits back into the fields it was made of.
inline bool AppendRecord(const std::vector<std::wstring>& fields) {
  std::wstring line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      line += kFieldSeparator;
    }
    for (wchar_t c : fields[i]) {
      line += (c == L'\t' || c == L'\r' || c == L'\n') ? L' ' : c;
    }
  }
  line += L'\n';
  const std::wstring path = RecordFilePath();
  if (path.empty()) {
    return false;
  }
  // Wine does not append atomically: two writers in between would write over each other's line,
  // so every writer of the record file takes this mutex for its line.
  HANDLE lock = CreateMutexW(nullptr, FALSE, L"Local\\tqkit-record");
  const DWORD waited = lock != nullptr ? WaitForSingleObject(lock, 10000) : WAIT_FAILED;
  const bool owned = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  BOOL ok = FALSE;
  DWORD written = 0;
  const std::string bytes = ToUtf8(line);
  if (file != INVALID_HANDLE_VALUE) {
    ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  if (owned) {
    ReleaseMutex(lock);
  }
  if (lock != nullptr) {
    CloseHandle(lock);
  }
  return ok && written == bytes.size();
}

// Every record line, split into its fields; empty when there is no record file.
inline std::vector<std::vector<std::wstring>> ReadRecords() {
  std::vector<std::vector<std::wstring>> records;
  const std::wstring path = RecordFilePath();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return records;
  }
  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
    bytes.append(chunk, read);
  }
  CloseHandle(file);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) {
      end = bytes.size();
    }
    const std::wstring line = FromUtf8(bytes.substr(start, end - start));
    std::vector<std::wstring> fields(1);
    for (wchar_t c : line) {
      if (c == kFieldSeparator) {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    records.push_back(std::move(fields));
    start = end + 1;
  }
  return records;
}

}  // namespace tqkit
