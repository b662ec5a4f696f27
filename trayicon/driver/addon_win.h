// The driver's add-on module: loaded once per process at start-up on Windows NT 5 and later and
// kept until exit. It offers a second way to open a key under HKEY_LOCAL_MACHINE, which the menu
// uses when its own attempt fails. Its entries are taken by ordinal into two tables; a table whose
// ordinals are not all present is left empty, which never fails the start-up.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/system_info.h"
#include "base/unique_handle_win.h"

// The add-on named by the driver's data file when it names none.
inline constexpr char16_t kDefaultAddOnFileName[] = u"TQADDON1.DLL";

// What AddOnOpenKey answers when it opened the key, and when there is no add-on or it lacks the
// entry.
inline constexpr int kAddOnKeyOpened = 0;
inline constexpr int kAddOnEntryMissing = 12;

// The add-on module's path for DRIVER_NAME: the value "TQADDONKEY" of the driver's data file, or
// "TQADDON1.DLL", in the directory of the driver file. False (and empty) for an empty driver name
// or a path that does not fit. LISTED, when given, says whether the spooler gave its list of
// drivers: without it the driver's directory was not known.
bool GetAddOnFileName(std::u16string_view driverName, tq::Text260& path, bool* listed = nullptr);

// True for Windows NT with major version 5 or more.
bool IsNt5OrLater(const tq::OsVersion& version);

class CAddOn {
 public:
  static constexpr std::size_t kTableASize = 9;
  static constexpr std::size_t kTableBSize = 11;
  // Ordinals in slot order.
  static constexpr std::array<WORD, kTableASize> kTableAOrdinals = {2, 4, 6, 9, 11, 13, 15, 17, 19};
  static constexpr std::array<WORD, kTableBSize> kTableBOrdinals = {1,  3,  5,  8, 10, 12,
                                                                    14, 16, 18, 7, 20};

  CAddOn() = default;
  CAddOn(const CAddOn&) = delete;
  CAddOn& operator=(const CAddOn&) = delete;
  // Unloads the module when this object loaded it.
  virtual ~CAddOn();

  // 1 when both the wide and the ANSI version queries say Windows NT 5 or later, else 0.
  int IsSupportedOS() const;

  // Finds the add-on of DRIVER_NAME, requires the file to exist, loads it and binds table A.
  // 1 when the module is loaded, else 0. LISTED as for GetAddOnFileName.
  int LoadAddOn(std::u16string_view driverName, bool* listed = nullptr);
  // Loads the module at PATH and binds table A; the part of LoadAddOn after the file is found.
  int LoadModule(std::u16string_view path);
  // Binds table B; non-zero when the module is loaded.
  int BindTableB();

  // Ordinal 4: opens SUB_KEY under HKEY_LOCAL_MACHINE. 0 and an open key, or the add-on's error
  // code, or 12 when the module or the entry is missing.
  int AddOnOpenKey(std::u16string_view subKey, REGSAM access, HKEY* key) const;
  // Ordinal 7: closes a key that AddOnOpenKey opened; nothing when the entry is missing.
  void AddOnCloseKey(HKEY key) const;

  bool IsLoaded() const { return static_cast<bool>(module_); }
  const std::u16string& ModulePath() const { return modulePath_; }
  FARPROC TableAEntry(std::size_t slot) const { return tableA_.at(slot); }
  FARPROC TableBEntry(std::size_t slot) const { return tableB_.at(slot); }

 private:
  void Unload();

  tq::UniqueModule module_;
  std::u16string modulePath_;  // the heap copy of the module's path
  std::array<FARPROC, kTableASize> tableA_ = {};
  std::array<FARPROC, kTableBSize> tableB_ = {};
};

// Through the process-wide add-on ADD_ON, which the caller passes (null when there is none): opens
// a key under HKEY_LOCAL_MACHINE (12 without an add-on object), and closes it again.
int AddOnOpenKey(const CAddOn* addOn, std::u16string_view subKey, REGSAM access, HKEY* key);
void AddOnCloseKey(const CAddOn* addOn, HKEY key);
