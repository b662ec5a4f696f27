// A fault-injecting print spooler module for the end-to-end tests: built as winspool.drv, it sits
// in front of the system's spooler module for one program that Wine is told to load it for (a
// per-program DLL override, with this module beside the program). Each exported call asks the
// test's control value (spooler_fault_control.h) whether to fail, with which error; otherwise it
// calls the system's module, loaded by its full path. It exports the spooler calls the tray
// program makes.
#include <windows.h>
#include <winspool.h>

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

// The number that the entries of CONTROL give FUNCTION (for PRINTER, when one names it); 0 for
// none. The first entry that applies counts.
DWORD NumberFor(const std::wstring& control, const wchar_t* function, const wchar_t* printer) {
  std::size_t start = 0;
  while (start < control.size()) {
    std::size_t end = control.find(L';', start);
    if (end == std::wstring::npos) {
      end = control.size();
    }
    const std::wstring entry = control.substr(start, end - start);
    start = end + 1;
    const std::size_t equals = entry.find(L'=');
    if (equals == std::wstring::npos) {
      continue;
    }
    std::wstring name = entry.substr(0, equals);
    const DWORD error = wcstoul(entry.c_str() + equals + 1, nullptr, 10);
    const std::size_t at = name.find(L'@');
    if (at != std::wstring::npos) {
      if (printer == nullptr || !SameText(name.substr(at + 1), printer)) {
        continue;
      }
      name.resize(at);
    }
    if ((name == L"*" || name == function) && error != 0) {
      return error;
    }
  }
  return 0;
}

// The error the control value asks FUNCTION (for PRINTER, when it names one) to fail with; 0 for
// none.
DWORD FaultFor(const wchar_t* function, const wchar_t* printer) {
  return NumberFor(ControlText(), function, printer);
}

// Holds the call for as long as the delays value asks, recorded: a spooler that answers late.
void Delay(const wchar_t* function, const wchar_t* printer) {
  const DWORD milliseconds = NumberFor(ControlText(tqfault::kDelayValue), function, printer);
  if (milliseconds != 0) {
    tqkit::AppendRecord({tqfault::kDelayRecord, std::to_wstring(GetCurrentProcessId()), function,
                         printer != nullptr ? printer : L"", std::to_wstring(milliseconds)});
    Sleep(milliseconds);
  }
}

// The error to fail with, recorded; 0 when the call goes through. A delayed call answers late.
DWORD Fault(const wchar_t* function, const wchar_t* printer = nullptr) {
  Delay(function, printer);
  const DWORD error = FaultFor(function, printer);
  if (error != 0) {
    tqkit::AppendRecord({tqfault::kFaultRecord, std::to_wstring(GetCurrentProcessId()), function,
                         printer != nullptr ? printer : L"", std::to_wstring(error)});
  }
  return error;
}

BOOL Failed(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

extern "C" {

BOOL WINAPI FaultOpenPrinterW(LPWSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults) {
  if (const DWORD error = Fault(L"OpenPrinterW", name)) {
    if (printer != nullptr) {
      *printer = nullptr;
    }
    return Failed(error);
  }
  return Real<decltype(&OpenPrinterW)>("OpenPrinterW")(name, printer, defaults);
}

BOOL WINAPI FaultClosePrinter(HANDLE printer) {
  return Real<decltype(&ClosePrinter)>("ClosePrinter")(printer);
}

BOOL WINAPI FaultGetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size,
                             LPDWORD needed) {
  if (const DWORD error = Fault(L"GetPrinterW")) {
    return Failed(error);
  }
  return Real<decltype(&GetPrinterW)>("GetPrinterW")(printer, level, buffer, size, needed);
}

DWORD WINAPI FaultGetPrinterDataW(HANDLE printer, LPWSTR value, LPDWORD type, LPBYTE data,
                                  DWORD size, LPDWORD needed) {
  if (const DWORD error = Fault(L"GetPrinterDataW")) {
    return error;
  }
  return Real<decltype(&GetPrinterDataW)>("GetPrinterDataW")(printer, value, type, data, size,
                                                             needed);
}

BOOL WINAPI FaultGetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer,
                                   DWORD size, LPDWORD needed) {
  if (const DWORD error = Fault(L"GetPrinterDriverW")) {
    return Failed(error);
  }
  return Real<decltype(&GetPrinterDriverW)>("GetPrinterDriverW")(printer, environment, level,
                                                                 buffer, size, needed);
}

BOOL WINAPI FaultEnumPrinterDriversW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer,
                                     DWORD size, LPDWORD needed, LPDWORD returned) {
  if (const DWORD error = Fault(L"EnumPrinterDriversW")) {
    return Failed(error);
  }
  return Real<decltype(&EnumPrinterDriversW)>("EnumPrinterDriversW")(
      server, environment, level, buffer, size, needed, returned);
}

BOOL WINAPI FaultEnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size,
                               LPDWORD needed, LPDWORD returned) {
  if (const DWORD error = Fault(L"EnumPrintersW")) {
    return Failed(error);
  }
  return Real<decltype(&EnumPrintersW)>("EnumPrintersW")(flags, name, level, buffer, size, needed,
                                                         returned);
}

}  // extern "C"
