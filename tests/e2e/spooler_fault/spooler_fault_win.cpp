// A fault-injecting print spooler module for the end-to-end tests: built as winspool.drv, it sits
// in front of the system's spooler module for one program that Wine is told to load it for (a
// per-program DLL override, with this module beside the program). Each exported call asks the
// test's control value (spooler_fault_control.h) whether to fail, with which error, and for how
// long; otherwise it calls the system's module, loaded by its full path. It exports the spooler
// calls the tray program makes.
#include <windows.h>
#include <winspool.h>

#include <map>
#include <string>
#include <vector>

#include "kit_record_win.h"
#include "spooler_fault_control.h"

namespace {

HMODULE SystemSpooler() {
  static const HMODULE module = [] {
    wchar_t path[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    const std::wstring full = std::wstring(path, length) + L"\\winspool.drv";
    return LoadLibraryExW(full.c_str(), nullptr, 0);
  }();
  return module;
}

// The system's function NAME of the type of FUNCTION's declaration (only its type is used: this
// module must not import the spooler it stands in front of).
template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(SystemSpooler(), name)));
}

std::wstring ControlText(const wchar_t* value = tqfault::kControlValue) {
  wchar_t text[2048] = {};
  DWORD size = sizeof text - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, tqfault::kControlKey, value, RRF_RT_REG_SZ, nullptr, text,
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  return text;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// One entry of the control value (spooler_fault_control.h).
struct FaultEntry {
  std::wstring call;     // a function's name, or "*"
  std::wstring detail;   // a level or value name; empty for any
  std::wstring printer;  // empty for any
  DWORD error = 0;
  unsigned after = 0;  // calls that answer before the first failure
  unsigned times = 0;  // failures before it answers again; 0 without end
  DWORD ms = 0;        // how long it fails from its first failure; 0 without end
};

unsigned NumberOf(const std::wstring& text) {
  return static_cast<unsigned>(wcstoul(text.c_str(), nullptr, 10));
}

// "CALL[:DETAIL][@PRINTER]=ERROR[,OPTION=N]...": false when there is no "=".
bool ParseEntry(const std::wstring& text, FaultEntry& entry) {
  const std::size_t equals = text.find(L'=');
  if (equals == std::wstring::npos) {
    return false;
  }
  std::wstring name = text.substr(0, equals);
  const std::size_t at = name.find(L'@');
  if (at != std::wstring::npos) {
    entry.printer = name.substr(at + 1);
    name.resize(at);
  }
  const std::size_t colon = name.find(L':');
  if (colon != std::wstring::npos) {
    entry.detail = name.substr(colon + 1);
    name.resize(colon);
  }
  entry.call = name;
  std::size_t start = equals + 1;
  std::size_t comma = text.find(L',', start);
  entry.error = NumberOf(text.substr(start, comma - start));
  while (comma != std::wstring::npos) {
    start = comma + 1;
    comma = text.find(L',', start);
    const std::wstring option = text.substr(start, comma - start);
    const std::size_t sign = option.find(L'=');
    const std::wstring key = option.substr(0, sign);
    const unsigned value = sign == std::wstring::npos ? 0 : NumberOf(option.substr(sign + 1));
    if (key == L"after") {
      entry.after = value;
    } else if (key == L"times") {
      entry.times = value;
    } else if (key == L"ms") {
      entry.ms = value;
    }
  }
  return true;
}

bool Names(const FaultEntry& entry, const wchar_t* function, const std::wstring& detail,
           const wchar_t* printer) {
  if (entry.call != L"*" && entry.call != function) {
    return false;
  }
  if (!entry.detail.empty() && !SameText(entry.detail, detail)) {
    return false;
  }
  return entry.printer.empty() || (printer != nullptr && SameText(entry.printer, printer));
}

// What an entry has met so far in this process, by the entry's text.
struct EntryCount {
  unsigned named = 0;
  unsigned failed = 0;
  DWORD firstFailure = 0;
};

SRWLOCK countsLock = SRWLOCK_INIT;
std::map<std::wstring, EntryCount>& Counts() {
  static std::map<std::wstring, EntryCount> counts;
  return counts;
}

// Counts one call the entry TEXT names; true when the entry fails it.
bool FailsNow(const std::wstring& text, const FaultEntry& entry) {
  AcquireSRWLockExclusive(&countsLock);
  EntryCount& count = Counts()[text];
  ++count.named;
  bool fails = entry.error != 0 && count.named > entry.after;
  if (fails && entry.times != 0 && count.failed >= entry.times) {
    fails = false;
  }
  const DWORD now = GetTickCount();
  if (fails && entry.ms != 0 && count.failed > 0 && now - count.firstFailure >= entry.ms) {
    fails = false;
  }
  if (fails) {
    if (count.failed == 0) {
      count.firstFailure = now;
    }
    ++count.failed;
  }
  ReleaseSRWLockExclusive(&countsLock);
  return fails;
}

// Calls VISIT(TEXT, ENTRY) for each entry of CONTROL that names FUNCTION (of DETAIL, for PRINTER).
template <typename Visit>
void ForEachEntryNaming(const std::wstring& control, const wchar_t* function,
                        const std::wstring& detail, const wchar_t* printer, Visit visit) {
  std::size_t start = 0;
  while (start < control.size()) {
    std::size_t end = control.find(L';', start);
    if (end == std::wstring::npos) {
      end = control.size();
    }
    const std::wstring text = control.substr(start, end - start);
    start = end + 1;
    FaultEntry entry;
    if (ParseEntry(text, entry) && Names(entry, function, detail, printer)) {
      visit(text, entry);
    }
  }
}

// The error the control value asks FUNCTION (of DETAIL, for PRINTER) to fail with; 0 for none.
DWORD FaultFor(const wchar_t* function, const std::wstring& detail, const wchar_t* printer) {
  DWORD error = 0;
  ForEachEntryNaming(ControlText(), function, detail, printer,
                     [&](const std::wstring& text, const FaultEntry& entry) {
                       if (FailsNow(text, entry) && error == 0) {
                         error = entry.error;
                       }
                     });
  return error;
}

// Holds the call for as long as the delays value asks (its first entry that names the call),
// recorded: a spooler that answers late.
void Delay(const wchar_t* function, const std::wstring& detail, const wchar_t* printer) {
  DWORD milliseconds = 0;
  ForEachEntryNaming(ControlText(tqfault::kDelayValue), function, detail, printer,
                     [&](const std::wstring&, const FaultEntry& entry) {
                       if (milliseconds == 0) {
                         milliseconds = entry.error;
                       }
                     });
  if (milliseconds != 0) {
    tqkit::AppendRecord({tqfault::kDelayRecord, std::to_wstring(GetCurrentProcessId()), function,
                         printer != nullptr ? printer : L"", std::to_wstring(milliseconds)});
    Sleep(milliseconds);
  }
}

// The printers' names by the handles this module opened them with, for the calls by handle.
SRWLOCK handlesLock = SRWLOCK_INIT;
std::map<HANDLE, std::wstring>& OpenedNames() {
  static std::map<HANDLE, std::wstring> names;
  return names;
}

void NoteOpened(HANDLE printer, const wchar_t* name) {
  AcquireSRWLockExclusive(&handlesLock);
  OpenedNames()[printer] = name != nullptr ? name : L"";
  ReleaseSRWLockExclusive(&handlesLock);
}

void NoteClosed(HANDLE printer) {
  AcquireSRWLockExclusive(&handlesLock);
  OpenedNames().erase(printer);
  ReleaseSRWLockExclusive(&handlesLock);
}

std::wstring NameOpened(HANDLE printer) {
  AcquireSRWLockShared(&handlesLock);
  const auto found = OpenedNames().find(printer);
  std::wstring name = found != OpenedNames().end() ? found->second : L"";
  ReleaseSRWLockShared(&handlesLock);
  return name;
}

// The error to fail with, recorded; 0 when the call goes through. A delayed call answers late.
DWORD Fault(const wchar_t* function, const std::wstring& detail = L"",
            const wchar_t* printer = nullptr) {
  Delay(function, detail, printer);
  const DWORD error = FaultFor(function, detail, printer);
  if (error != 0) {
    tqkit::AppendRecord({tqfault::kFaultRecord, std::to_wstring(GetCurrentProcessId()), function,
                         printer != nullptr ? printer : L"", std::to_wstring(error)});
  }
  return error;
}

// The same for a call by the handle PRINTER.
DWORD FaultByHandle(const wchar_t* function, const std::wstring& detail, HANDLE printer) {
  const std::wstring name = NameOpened(printer);
  return Fault(function, detail, name.c_str());
}

BOOL Failed(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

extern "C" {

BOOL WINAPI FaultOpenPrinterW(LPWSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults) {
  if (const DWORD error = Fault(L"OpenPrinterW", L"", name)) {
    if (printer != nullptr) {
      *printer = nullptr;
    }
    return Failed(error);
  }
  const BOOL opened = Real<decltype(&OpenPrinterW)>("OpenPrinterW")(name, printer, defaults);
  if (opened && printer != nullptr) {
    NoteOpened(*printer, name);
  }
  return opened;
}

BOOL WINAPI FaultClosePrinter(HANDLE printer) {
  NoteClosed(printer);
  return Real<decltype(&ClosePrinter)>("ClosePrinter")(printer);
}

BOOL WINAPI FaultGetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size,
                             LPDWORD needed) {
  if (const DWORD error = FaultByHandle(L"GetPrinterW", std::to_wstring(level), printer)) {
    return Failed(error);
  }
  return Real<decltype(&GetPrinterW)>("GetPrinterW")(printer, level, buffer, size, needed);
}

DWORD WINAPI FaultGetPrinterDataW(HANDLE printer, LPWSTR value, LPDWORD type, LPBYTE data,
                                  DWORD size, LPDWORD needed) {
  if (const DWORD error =
          FaultByHandle(L"GetPrinterDataW", value != nullptr ? value : L"", printer)) {
    return error;
  }
  return Real<decltype(&GetPrinterDataW)>("GetPrinterDataW")(printer, value, type, data, size,
                                                             needed);
}

BOOL WINAPI FaultGetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer,
                                   DWORD size, LPDWORD needed) {
  if (const DWORD error = FaultByHandle(L"GetPrinterDriverW", std::to_wstring(level), printer)) {
    return Failed(error);
  }
  return Real<decltype(&GetPrinterDriverW)>("GetPrinterDriverW")(printer, environment, level,
                                                                 buffer, size, needed);
}

BOOL WINAPI FaultEnumPrinterDriversW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer,
                                     DWORD size, LPDWORD needed, LPDWORD returned) {
  if (const DWORD error = Fault(L"EnumPrinterDriversW", std::to_wstring(level))) {
    return Failed(error);
  }
  return Real<decltype(&EnumPrinterDriversW)>("EnumPrinterDriversW")(
      server, environment, level, buffer, size, needed, returned);
}

BOOL WINAPI FaultEnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size,
                               LPDWORD needed, LPDWORD returned) {
  if (const DWORD error = Fault(L"EnumPrintersW", std::to_wstring(level))) {
    return Failed(error);
  }
  return Real<decltype(&EnumPrintersW)>("EnumPrintersW")(flags, name, level, buffer, size, needed,
                                                         returned);
}

}  // extern "C"
