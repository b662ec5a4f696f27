// The native build (tests, tools, fuzzing) has no diagnostic log: the registry switch that turns
// it on exists only on Windows, so the writers behave as they do while the log is off.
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
