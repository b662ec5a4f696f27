#include "base/registry_win.h"

#include <cstring>

#include "base/fixed_text.h"
#include "base/wide_text_win.h"

namespace tq {

namespace {

constexpr DWORD kStringBytes = 260;

}  // namespace

UniqueKey OpenKey(HKEY root, std::u16string_view path, REGSAM access) {
  const std::u16string keyPath(path);
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, AsWide(keyPath), 0, access, &opened) != ERROR_SUCCESS) {
    return UniqueKey();
  }
  return UniqueKey(opened);
}

UniqueKey CreateKey(HKEY root, std::u16string_view path, REGSAM access, bool* existed) {
  const std::u16string keyPath(path);
  HKEY made = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(root, AsWide(keyPath), 0, const_cast<wchar_t*>(L""), REG_OPTION_NON_VOLATILE,
                      access, nullptr, &made, &disposition) != ERROR_SUCCESS) {
    return UniqueKey();
  }
  if (existed != nullptr) {
    *existed = disposition == REG_OPENED_EXISTING_KEY;
  }
  return UniqueKey(made);
}

bool KeyExists(HKEY root, std::u16string_view path) {
  return static_cast<bool>(OpenKey(root, path, KEY_READ));
}

bool QueryRegValue(HKEY key, std::u16string_view name, std::span<BYTE> bytes, DWORD& type,
                   DWORD& size) {
  // The API needs a terminated name, which a view does not promise.
  const std::u16string valueName(name);
  type = REG_NONE;
  // Capacity going in, bytes stored coming out.
  size = static_cast<DWORD>(bytes.size());
  if (RegQueryValueExW(key, AsWide(valueName), nullptr, &type, bytes.data(), &size) !=
      ERROR_SUCCESS) {
    // For a value that is too large the API leaves the needed size here, which must not pass for
    // bytes written.
    size = 0;
    return false;
  }
  return true;
}

std::u16string ReadRegString(HKEY key, std::u16string_view name, std::u16string_view fallback) {
  char16_t text[kStringBytes / sizeof(char16_t)] = {};
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (!QueryRegValue(key, name, {reinterpret_cast<BYTE*>(text), kStringBytes}, type, size)) {
    return std::u16string(fallback);
  }
  // The buffer starts zeroed: data without its terminator ends at the first unit not written.
  const std::u16string_view read(text, std::size(text));
  const std::size_t end = read.find(u'\0');
  if (end == std::u16string_view::npos) {
    return std::u16string(fallback);
  }
  return std::u16string(read.substr(0, end));
}

bool ReadRegNumber(HKEY key, std::u16string_view name, std::uint32_t& value) {
  BYTE bytes[sizeof value] = {};
  // Seeding with the old value keeps the bytes a short value does not cover: 01 00 read over
  // 0xAAAAAAAA gives 0xAAAA0001.
  std::memcpy(bytes, &value, sizeof value);
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (!QueryRegValue(key, name, bytes, type, size)) {
    return false;
  }
  value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
          static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return true;
}

bool WriteRegNumber(HKEY key, std::u16string_view name, std::uint32_t value) {
  const std::u16string valueName(name);
  const DWORD number = value;
  return RegSetValueExW(key, AsWide(valueName), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&number), sizeof number) == ERROR_SUCCESS;
}

bool WriteRegString(HKEY key, std::u16string_view name, std::u16string_view text) {
  const std::u16string valueName(name);
  const std::u16string data(text);
  return RegSetValueExW(key, AsWide(valueName), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(data.c_str()),
                        static_cast<DWORD>((data.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

bool ListSubKeys(HKEY key, std::vector<std::u16string>& names) {
  names.clear();
  bool complete = true;
  for (DWORD index = 0;; ++index) {
    wchar_t name[kTextCapacity] = {};
    // Reset every round, because the call overwrites it with the length of the name found.
    DWORD length = kTextCapacity;
    const LONG status =
        RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) {
      return complete;
    }
    if (status == ERROR_MORE_DATA) {
      complete = false;  // longer than any key path may be
      continue;
    }
    if (status != ERROR_SUCCESS || length == 0) {
      return false;
    }
    names.emplace_back(AsU16(name), length);
  }
}

}  // namespace tq
