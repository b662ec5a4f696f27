// TQLOADUSE.DLL: imports TQLOADREC.DLL by name, so that loading it shows where that import was
// looked for.
#include <windows.h>

extern "C" __declspec(dllimport) int WINAPI TqLoadRecordMark();

extern "C" __declspec(dllexport) int WINAPI TqLoadUseMark() {
  return TqLoadRecordMark();
}
