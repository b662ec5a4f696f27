// How a test tells the fault-injecting spooler module (winspool.drv of this folder) which calls to
// fail: the text value below, read at every call, holds entries separated by semicolons, each
// "FUNCTION=ERROR" or, for OpenPrinterW, "OpenPrinterW@PRINTER=ERROR" (the printer's name as
// passed, letter case ignored). FUNCTION "*" stands for every function. An empty or missing value
// fails nothing: every call goes to the system's spooler unchanged.
#pragma once

namespace tqfault {

// Under HKEY_CURRENT_USER.
inline constexpr wchar_t kControlKey[] = L"Software\\TQTest";
inline constexpr wchar_t kControlValue[] = L"SpoolerFaults";

// Each failed call appends a kit record: this name, the process id, the function, the printer's
// name (empty for calls by handle) and the error.
inline constexpr wchar_t kFaultRecord[] = L"SpoolerFault";

// Slow calls: the text value below holds entries of the same form whose number is a delay in
// milliseconds ("OpenPrinterW=20000", "*=3000"). A delayed call waits that long before it fails
// or goes through, and appends a kit record: this name, the process id, the function, the
// printer's name and the delay.
inline constexpr wchar_t kDelayValue[] = L"SpoolerDelays";
inline constexpr wchar_t kDelayRecord[] = L"SpoolerDelay";

}  // namespace tqfault
