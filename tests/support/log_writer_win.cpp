// tq_log_writer: another process writing the diagnostic log, for the tests of its lock across
// processes.
//
//   tq_log_writer PATH TAG COUNT   switches the log on for PATH as the tray program does (the
//                                  registry switch must be on) and writes COUNT lines
//                                  "TAG line N"; exit code 0 when every line was written, 1 when
//                                  one was not, 2 for a wrong call
#include <windows.h>

#include <cwchar>
#include <string>

#include "base/log.h"
#include "base/log_file_win.h"
#include "base/wide_text_win.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    return 2;
  }
  const long count = std::wcstol(argv[3], nullptr, 10);
  if (count <= 0 || LogInit(tq::AsU16(argv[1])) != 1) {
    return 2;
  }
  int failed = 0;
  for (long i = 0; i < count; ++i) {
    const std::wstring text = std::wstring(argv[2]) + L" line " + std::to_wstring(i);
    failed += LogWrite(tq::AsU16(text.c_str())) == 1 ? 0 : 1;
  }
  return failed == 0 ? 0 : 1;
}
