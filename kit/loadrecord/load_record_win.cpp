// TQLOADREC.DLL: appends "ModuleLoaded PATH PID" to the kit's record file whenever a process loads
// it as a module and so runs its entry point (PATH is the file it was loaded from). Mapped as a
// resource only, it records nothing.
#include <windows.h>

#include <string>

#include "kit_record_win.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
    tqkit::AppendRecord({L"ModuleLoaded", std::wstring(path, length < MAX_PATH ? length : 0),
                         std::to_wstring(GetCurrentProcessId())});
  }
  return TRUE;
}

// What TQLOADUSE.DLL imports.
extern "C" __declspec(dllexport) int WINAPI TqLoadRecordMark() {
  return 1;
}
