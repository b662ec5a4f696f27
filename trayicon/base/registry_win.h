// The registry as the program uses it: a key opened or created as its owner, whether a key
// exists, the one reader of a value, the one writer of a number and the one walk over a key's
// subkeys.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/unique_handle_win.h"

namespace tq {

// Opens PATH below ROOT with ACCESS: the key's owner, empty when it does not open.
UniqueKey OpenKey(HKEY root, std::u16string_view path, REGSAM access = KEY_READ);

// Opens PATH below ROOT with ACCESS, creating it (and the keys above it) when it is missing: the
// key's owner, empty when it can be neither opened nor made. EXISTED, when given, tells whether
// the key was there before.
UniqueKey CreateKey(HKEY root, std::u16string_view path, REGSAM access, bool* existed = nullptr);

// Whether PATH below ROOT opens for reading.
bool KeyExists(HKEY root, std::u16string_view path);

// Reads the value NAME of the open KEY into BYTES, whatever its type: true with its type and the
// number of bytes written; false when it is missing, larger than BYTES or cannot be read.
bool QueryRegValue(HKEY key, std::u16string_view name, std::span<BYTE> bytes, DWORD& type,
                   DWORD& size);

// A value read as text into 260 bytes (129 characters and the terminator) whatever its type: the
// text up to its first NUL. FALLBACK when the value is missing, longer or unreadable, or has no
// terminator within the 260 bytes.
std::u16string ReadRegString(HKEY key, std::u16string_view name, std::u16string_view fallback = {});

// A value read as a 32-bit little-endian number into VALUE's 4 bytes whatever its type: the bytes
// read replace VALUE's first bytes. False, and VALUE as it was, when the value is missing, longer
// than 4 bytes or unreadable.
bool ReadRegNumber(HKEY key, std::u16string_view name, std::uint32_t& value);

// Writes VALUE as the REG_DWORD NAME of the open KEY; false when it cannot be written.
bool WriteRegNumber(HKEY key, std::u16string_view name, std::uint32_t value);

// Writes TEXT and its terminator as the REG_SZ NAME of the open KEY; false when it cannot be
// written.
bool WriteRegString(HKEY key, std::u16string_view name, std::u16string_view text);

// The names of every subkey of KEY present now, in the registry's order, so that deleting some of
// them while they are examined one by one neither skips nor repeats any. Names of 260 characters
// or more are left out (they fit no key path of the program). False when such a name was left out
// or the listing stopped on an error; the names read are in NAMES all the same.
bool ListSubKeys(HKEY key, std::vector<std::u16string>& names);

}  // namespace tq
