#include "base/log_file_win.h"

#include <windows.h>

#include <share.h>
#include <stdio.h>

#include <cstdint>
#include <string>

#include "base/log.h"
#include "base/log_line.h"
#include "base/registry_paths.h"
#include "base/registry_win.h"
#include "base/temp_folder_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"

namespace {

// Every writer of the log, in this process and in the other instances, takes this mutex for its
// line: an append moves to the end of the file and then writes, and two writers in between would
// write over each other's line.
constexpr wchar_t kLogLockName[] = L"Local\\TQTRAY.LOG";
// A writer that does not get the mutex in time (a program holding it for long) writes anyway.
constexpr DWORD kLogLockWaitMs = 1000;

// Prefixes each line with the writing process and the tick count and appends it to the file.
class LogFileSink final : public tq::LogSink {
 public:
  bool SetPath(const char16_t* path) { return path_.Assign(path); }
  // Forgets the path and the mutex.
  void Reset() {
    path_.Clear();
    lock_.Reset();
  }
  // Without the mutex the lines are still written, as before it existed.
  void OpenLock() { lock_.Reset(CreateMutexW(nullptr, FALSE, kLogLockName)); }

  bool WriteLine(const std::string& payload) override {
    const DWORD waited = lock_ ? WaitForSingleObject(lock_.Get(), kLogLockWaitMs) : WAIT_FAILED;
    // An abandoned mutex is owned all the same: its last owner ended in the middle of a line.
    const bool owned = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    // Text mode "a+": every "\n" reaches the file as CR LF. Shared for reading and writing so that
    // other instances append at the same time.
    FILE* file = _wfsopen(tq::AsWide(path_.CStr()), L"a+", _SH_DENYNO);
    if (file != nullptr) {
      const std::string line = tq::LogLinePrefix(GetCurrentProcessId(), GetTickCount()) + payload;
      fputs(line.c_str(), file);
      fclose(file);
    }
    if (owned) {
      ReleaseMutex(lock_.Get());
    }
    return file != nullptr;
  }

 private:
  tq::Text260 path_;
  tq::UniqueKernelHandle lock_;
};

// Set up by LogInit before any other thread exists; read-only afterwards.
LogFileSink g_fileSink;

}  // namespace

namespace tq {

Text260 ChooseLogPath() {
  Text260 path;
  const std::u16string temp = TempFolder();
  if (!temp.empty()) {
    if (!path.AssignJoined({temp, u"TQTRAY.LOG"})) {
      path.Clear();
    }
  }
  if (path.Empty()) {
    path.Assign(u"C:\\TQTRAY.LOG");
  }
  return path;
}

void LogReset() {
  LogSetSink(nullptr);
  g_fileSink.Reset();
}

}  // namespace tq

int LogInit(const char16_t* path) {
  if (path == nullptr || *path == u'\0') {
    return 0;
  }
  if (!g_fileSink.SetPath(path)) {
    return 0;
  }
  tq::UniqueKey key = tq::OpenKey(HKEY_CURRENT_USER, tq::kProductKey);
  if (!key) {
    return 0;
  }
  // Any value of at most 4 bytes that is not all zero switches the log on; the type is not asked.
  std::uint32_t value = 0;
  const bool read = tq::ReadRegNumber(key.Get(), tq::kLogSwitchValue, value);
  key.Reset();
  if (!read || value == 0) {
    return 0;
  }
  g_fileSink.OpenLock();
  tq::LogSetSink(&g_fileSink);
  return 1;
}
