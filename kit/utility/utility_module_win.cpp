// TQUTIL.DLL, the sample driver's utility module: the thirteen maintenance functions that the
// driver's menu entries name (" /U<number>"). Each takes four texts of 260 characters (printer
// name and three spare texts) and records, as one line of the kit's record file,
//   NAME  PID  THREAD ID  TEXT1  TEXT2  TEXT3  TEXT4
// (a missing text as "<null>"). It then leaves its own name in the fourth text, which the caller
// hands back at its next call, and returns 0.
//
// Held calls: while a named event tqkit::kUtilityHoldEvent exists and is not set, a function waits
// for it (60 s at most) after its record and records "UtilityHeld" NAME before and
// "UtilityReleased" NAME after the wait, so that a test can end an instance while a call runs.
//
// TQUTILB.DLL, built from the same source with TQ_UTILITY_BROADCASTS, then tells every top-level
// window with SendMessageW(HWND_BROADCAST, ...) that it has run, as a maintenance function may tell
// the suite's other programs, and records "UtilityBroadcast" NAME once every window has answered.
#include <windows.h>

#include <cwchar>
#include <string>

#include "base/unique_handle_win.h"
#include "kit_record_win.h"

namespace {

constexpr DWORD kLongestHold = 60000;
constexpr size_t kTextCapacity = 260;

std::wstring Field(const wchar_t* text) {
  return text == nullptr ? std::wstring(L"<null>") : std::wstring(text);
}

int Run(const wchar_t* name, wchar_t* printer, wchar_t* text2, wchar_t* text3, wchar_t* text4) {
  tqkit::AppendRecord({name, std::to_wstring(GetCurrentProcessId()),
                       std::to_wstring(GetCurrentThreadId()), Field(printer), Field(text2),
                       Field(text3), Field(text4)});
  const tq::UniqueKernelHandle hold(OpenEventW(SYNCHRONIZE, FALSE, tqkit::kUtilityHoldEvent));
  if (hold) {
    tqkit::AppendRecord({L"UtilityHeld", name});
    WaitForSingleObject(hold.Get(), kLongestHold);
    tqkit::AppendRecord({L"UtilityReleased", name});
  }
#ifdef TQ_UTILITY_BROADCASTS
  SendMessageW(HWND_BROADCAST, RegisterWindowMessageW(tqkit::kUtilityNoticeMessage), 0, 0);
  tqkit::AppendRecord({L"UtilityBroadcast", name});
#endif
  if (text4 != nullptr) {
    wcsncpy(text4, name, kTextCapacity - 1);
    text4[kTextCapacity - 1] = L'\0';
  }
  return 0;
}

}  // namespace

#define TQKIT_UTILITY(NAME)                                                                      \
  extern "C" int WINAPI NAME(wchar_t* printer, wchar_t* text2, wchar_t* text3, wchar_t* text4) { \
    return Run(L"" #NAME, printer, text2, text3, text4);                                         \
  }

TQKIT_UTILITY(UtPrintNozzleTestPatternW)
TQKIT_UTILITY(UtCleanHeadW)
TQKIT_UTILITY(UtAlignGapW)
TQKIT_UTILITY(WndInkReplacementW)
TQKIT_UTILITY(UtInkReplacementW)
TQKIT_UTILITY(UtSetupW)
TQKIT_UTILITY(UtAbsInkRepW)
TQKIT_UTILITY(UtSetupfromKvxW)
TQKIT_UTILITY(UtAlignCutterW)
TQKIT_UTILITY(UtCleanCutterW)
TQKIT_UTILITY(UtAutoCleanHeadW)
TQKIT_UTILITY(UtSetupAutoCleanHeadW)
TQKIT_UTILITY(WndMaintenanceTankReplacementW)
