// The registry as the program uses it: the one reader of a value and the one walk over a key's
// subkeys.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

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

// The names of every subkey of KEY present now, in the registry's order, so that deleting some of
// them while they are examined one by one neither skips nor repeats any. Names of 260 characters
// or more are left out (they fit no key path of the program). False when such a name was left out
// or the listing stopped on an error; the names read are in NAMES all the same.
bool ListSubKeys(HKEY key, std::vector<std::u16string>& names);

}  // namespace tq
