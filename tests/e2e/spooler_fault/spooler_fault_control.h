// How a test tells the fault-injecting spooler module (winspool.drv of this folder) which calls to
// fail: the text value below, read at every call, holds entries separated by semicolons:
//
//   CALL[:DETAIL][@PRINTER]=ERROR[,after=N][,times=N][,ms=N]
//
// CALL is an exported function's name, or "*" for every function. DETAIL narrows it to the calls
// with that level (GetPrinterW, GetPrinterDriverW, EnumPrinterDriversW, EnumPrintersW:
// "GetPrinterW:2") or that value name (GetPrinterDataW: "GetPrinterDataW:KVXSetting"). PRINTER
// narrows it to one printer, by the name it was opened with (letter case ignored): OpenPrinterW by
// its argument, the calls by handle by the name their handle was opened with.
//
// Without options an entry fails every call it names. With them it fails for a while and then
// answers: the first N calls it names answer as usual ("after", so that a fault meets a later step
// of a start-up); then it fails N calls ("times") or every call for N milliseconds from its first
// failure ("ms"); from then on they answer again. Counts and times are the process's own. Every
// entry that names a call counts it; the first of them that fails it gives the error. An empty or
// missing value fails nothing: every call goes to the system's spooler unchanged.
#pragma once

namespace tqfault {

// Under HKEY_CURRENT_USER.
inline constexpr wchar_t kControlKey[] = L"Software\\TQTest";
inline constexpr wchar_t kControlValue[] = L"SpoolerFaults";

// Each failed call appends a kit record: this name, the process id, the function, the printer's
// name (as opened, for calls by handle; empty for calls about no printer) and the error.
inline constexpr wchar_t kFaultRecord[] = L"SpoolerFault";

// Slow calls: the text value below holds entries of the same form whose number is a delay in
// milliseconds ("OpenPrinterW=20000", "*=3000"; options do not apply). A delayed call waits that
// long before it fails or goes through, and appends a kit record: this name, the process id, the
// function, the printer's name and the delay.
inline constexpr wchar_t kDelayValue[] = L"SpoolerDelays";
inline constexpr wchar_t kDelayRecord[] = L"SpoolerDelay";

}  // namespace tqfault
