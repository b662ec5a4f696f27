// TQPRN.DLL, the sample driver's printer module. The tray calls PrSetRegDefaultValue right after it
// has created a printer's monitoring-target key; the module fills in its tray defaults there and
// records the call for the tests.
#include <windows.h>

#include <string>

#include "kit_record_win.h"

namespace {

constexpr wchar_t kLocalTargets[] = L"Software\\TOLVA\\KVX3\\KVXData\\TVLTarget";
constexpr wchar_t kNetworkTargets[] = L"Software\\TOLVA\\KVX3\\KVXData\\TVNTarget";

// Result codes of PrSetRegDefaultValue.
constexpr int kDone = 0;
constexpr int kNoName = 1;
constexpr int kNoTarget = 2;
constexpr int kNotWritten = 3;

std::wstring Text(const wchar_t* text) {
  return text == nullptr ? std::wstring() : std::wstring(text);
}

// Target names compare as the registry compares names: code unit for code unit, ignoring case.
bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The "Name" value of an open target, or empty.
std::wstring ReadName(HKEY target) {
  wchar_t name[261] = {};
  DWORD type = 0;
  DWORD size = 260 * sizeof(wchar_t);
  if (RegQueryValueExW(target, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  name[size / sizeof(wchar_t)] = L'\0';
  return name;
}

// Opens, for writing, the first target below TARGETS whose "Name" is NAME; null when none.
HKEY OpenTarget(const wchar_t* targets, const std::wstring& name) {
  HKEY parent = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, targets, 0, KEY_READ, &parent) != ERROR_SUCCESS) {
    return nullptr;
  }
  HKEY found = nullptr;
  for (DWORD index = 0; found == nullptr; ++index) {
    wchar_t subkey[260] = {};
    DWORD length = 260;
    const LONG status =
        RegEnumKeyExW(parent, index, subkey, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) {
      continue;
    }
    if (status != ERROR_SUCCESS) {
      break;
    }
    HKEY target = nullptr;
    if (RegOpenKeyExW(parent, subkey, 0, KEY_READ | KEY_SET_VALUE, &target) != ERROR_SUCCESS) {
      continue;
    }
    if (SameName(ReadName(target), name)) {
      found = target;
    } else {
      RegCloseKey(target);
    }
  }
  RegCloseKey(parent);
  return found;
}

bool SetNumber(HKEY key, const wchar_t* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                        sizeof value) == ERROR_SUCCESS;
}

}  // namespace

// Printer name, driver name, port name, model identifier, two reserved pointers, a reserved number.
// 0 when the new target of the printer (or of the port, when there is no printer name) now holds
// the defaults.
extern "C" int WINAPI PrSetRegDefaultValue(const wchar_t* printerName, const wchar_t* driverName,
                                           const wchar_t* portName, const wchar_t* modelId,
                                           void* reserved1, void* reserved2, int reserved3) {
  const std::wstring printer = Text(printerName);
  const std::wstring port = Text(portName);
  tqkit::AppendRecord({L"PrSetRegDefaultValue", printer, Text(driverName), port, Text(modelId),
                       reserved1 == nullptr ? L"null" : L"pointer",
                       reserved2 == nullptr ? L"null" : L"pointer", std::to_wstring(reserved3)});

  const bool network = printer.empty();
  const std::wstring& name = network ? port : printer;
  if (name.empty()) {
    return kNoName;
  }
  HKEY target = OpenTarget(network ? kNetworkTargets : kLocalTargets, name);
  if (target == nullptr) {
    return kNoTarget;
  }
  const bool written =
      SetNumber(target, L"TrayIconEnable", 1) && SetNumber(target, L"TrayIconSelected", 0);
  RegCloseKey(target);
  return written ? kDone : kNotWritten;
}
