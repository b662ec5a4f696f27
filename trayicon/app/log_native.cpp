// The native build has no registry and therefore no log switch: its log is always off, and the
// portable code's log calls write nothing there.
#include "app/log.h"

int LogInit(const char16_t*) {
  return 0;
}

int LogWrite(const char16_t*) {
  return 0;
}

int LogWriteStr(const char16_t*, const char16_t*) {
  return 0;
}

int LogWriteInt(const char16_t*, std::int64_t) {
  return 0;
}
