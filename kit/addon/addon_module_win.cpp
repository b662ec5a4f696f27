// TQADDON1.DLL, the sample driver's add-on module, and its test variants TQADDONX.DLL and
// TQADDONU.DLL (see CMakeLists.txt). The tray takes twenty entries by ordinal (see the .def
// files): ordinal 4 opens a registry key for it and ordinal 7 closes that key again; the other
// entries have no task in this driver and answer 0.
#include <windows.h>

extern "C" {

// Ordinal 4: the arguments of RegOpenKeyExW, passed on unchanged; its error code is the result.
// TQADDONU.DLL opens the key under HKEY_CURRENT_USER whatever the root.
LONG WINAPI AddOnOpenRegKey(HKEY root, const wchar_t* subKey, DWORD options, REGSAM access,
                            HKEY* key) {
#ifdef TQ_ADDON_OPENS_FOR_THE_USER
  root = HKEY_CURRENT_USER;
#endif
  return RegOpenKeyExW(root, subKey, options, access, key);
}

// Ordinal 7: closes a key that ordinal 4 opened.
LONG WINAPI AddOnCloseRegKey(HKEY key) {
  return RegCloseKey(key);
}

#define TQ_ADDON_IDLE_ENTRY(n) \
  int WINAPI AddOnEntry##n() { \
    return 0;                  \
  }

TQ_ADDON_IDLE_ENTRY(1)
TQ_ADDON_IDLE_ENTRY(2)
TQ_ADDON_IDLE_ENTRY(3)
TQ_ADDON_IDLE_ENTRY(5)
TQ_ADDON_IDLE_ENTRY(6)
TQ_ADDON_IDLE_ENTRY(8)
TQ_ADDON_IDLE_ENTRY(9)
TQ_ADDON_IDLE_ENTRY(10)
TQ_ADDON_IDLE_ENTRY(11)
TQ_ADDON_IDLE_ENTRY(12)
TQ_ADDON_IDLE_ENTRY(13)
TQ_ADDON_IDLE_ENTRY(14)
TQ_ADDON_IDLE_ENTRY(15)
TQ_ADDON_IDLE_ENTRY(16)
TQ_ADDON_IDLE_ENTRY(17)
TQ_ADDON_IDLE_ENTRY(18)
TQ_ADDON_IDLE_ENTRY(19)
TQ_ADDON_IDLE_ENTRY(20)

}  // extern "C"
