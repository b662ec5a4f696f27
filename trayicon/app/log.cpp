#include <windows.h>

#include "app/log.h"

#include <share.h>
#include <stdio.h>

#include <string>

#include "app/log_line.h"
#include "base/unique_handle.h"
#include "base/win_text.h"

namespace {

// Written once by LogInit before any other thread exists; read-only afterwards.
struct LogState {
  tq::Text260 path;
  int enabled = 0;
};
LogState g_log;

int WriteLine(const std::string& payload) {
  // Text mode "a+": every "\n" reaches the file as CR LF. Shared for reading and writing so that
  // other instances append at the same time.
  FILE* file = _wfsopen(tq::AsWide(g_log.path.CStr()), L"a+", _SH_DENYNO);
  if (file == nullptr) {
    return 0;
  }
  const std::string line = tq::LogLinePrefix(GetCurrentProcessId(), GetTickCount()) + payload;
  fputs(line.c_str(), file);
  fclose(file);
  return 1;
}

}  // namespace

namespace tq {

Text260 ChooseLogPath() {
  Text260 path;
  wchar_t temp[kTextCapacity] = {};
  const DWORD length = GetTempPathW(kTextCapacity, temp);
  if (length > 0 && length < kTextCapacity) {
    if (!path.AssignJoined({AsU16View(temp), u"TQTRAY.LOG"})) {
      path.Clear();
    }
  }
  if (path.Empty()) {
    path.Assign(u"C:\\TQTRAY.LOG");
  }
  return path;
}

void LogReset() {
  g_log.enabled = 0;
  g_log.path.Clear();
}

}  // namespace tq

int LogInit(const char16_t* path) {
  if (path == nullptr || *path == u'\0') {
    return 0;
  }
  if (!g_log.path.Assign(path)) {
    return 0;
  }
  tq::UniqueKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\TOLVA\\KVX3", 0, KEY_READ, key.Put()) !=
      ERROR_SUCCESS) {
    return 0;
  }
  // Any value of at most 4 bytes that is not all zero switches the log on; the type is not asked.
  BYTE data[4] = {};
  DWORD size = sizeof data;
  const LONG status = RegQueryValueExW(key.Get(), L"TQDBG", nullptr, nullptr, data, &size);
  key.Reset();
  const DWORD value = data[0] | (data[1] << 8) | (data[2] << 16) | (DWORD(data[3]) << 24);
  if (status != ERROR_SUCCESS || value == 0) {
    return 0;
  }
  g_log.enabled = 1;
  return 1;
}

int LogWrite(const char16_t* text) {
  if (!g_log.enabled || text == nullptr) {
    return 0;
  }
  return WriteLine(tq::LogPayloadText(text));
}

int LogWriteStr(const char16_t* label, const char16_t* text) {
  if (!g_log.enabled || label == nullptr || text == nullptr) {
    return 0;
  }
  return WriteLine(tq::LogPayloadLabelText(label, text));
}

int LogWriteInt(const char16_t* label, std::int64_t number) {
  if (!g_log.enabled || label == nullptr) {
    return 0;
  }
  return WriteLine(tq::LogPayloadLabelNumber(label, number));
}
