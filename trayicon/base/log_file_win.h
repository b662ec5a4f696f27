// The diagnostic log's file: off unless HKCU\SOFTWARE\TOLVA\KVX3 "TQDBG" switches it on. Every
// line opens the file, appends and closes it, so several threads and processes can write at once.
#pragma once

#include "base/fixed_text.h"

namespace tq {

// The log file: "TQTRAY.LOG" in the temporary directory, or "C:\TQTRAY.LOG" when that path does
// not fit 260 characters or there is no temporary directory.
Text260 ChooseLogPath();

// Switches logging off and forgets the path (the entry point does this before LogInit).
void LogReset();

}  // namespace tq

// Installs the file sink for PATH when the registry switch is on. 1 when logging was switched on,
// else 0.
int LogInit(const char16_t* path);
