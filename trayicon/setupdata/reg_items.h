// The two kinds of records a setup-data file describes: registry keys (REGPATH lines) and values
// of those keys (REGENTER lines), as they apply on the running system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A key below HKEY_LOCAL_MACHINE, known to the entries by its path name.
struct CRegPathItem {
  std::u16string pathName;
  std::u16string keyPath;  // without the root and without a leading backslash
  std::size_t line = 0;    // the file's line that gave it (1-based), when the lists were read
};

// A value of the key named by pathName.
struct CRegEnterItem {
  std::u16string pathName;
  std::u16string valueName;  // without its quotes
  int type = 0;              // REG_TYPE_SZ or REG_TYPE_DWORD
  std::u16string text;       // the expanded data of a string value, else empty
  std::int32_t number = 0;   // the data of a number value, else 0
  std::size_t line = 0;      // the file's line that gave it (1-based), when the lists were read
};
