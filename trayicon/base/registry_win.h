// Listing a registry key's subkeys: the one way the program walks a key.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tq {

// The names of every subkey of KEY present now, in the registry's order, so that deleting some of
// them while they are examined one by one neither skips nor repeats any. Names of 260 characters
// or more are left out (they fit no key path of the program). False when such a name was left out
// or the listing stopped on an error; the names read are in NAMES all the same.
bool ListSubKeys(HKEY key, std::vector<std::u16string>& names);

}  // namespace tq
