// The program's diagnostic log as the tests read it. Each line is "PPPP;MMMMM:SS.mmm; payload":
// the writing process's id in hexadecimal, its tick, and what it wrote.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tqe2e {

// One line taken apart: the writing process, its tick in milliseconds and what it wrote.
struct LogLine {
  DWORD processId = 0;
  DWORD tick = 0;
  std::string payload;
};

// LINE taken apart; false when it is not of the log's form.
bool ParseLogLine(const std::string& line, LogLine& parsed);

// Every line of the log at PATH without its line end; none when the file cannot be read.
std::vector<std::string> ReadLogLines(const std::wstring& path);

// The payloads of the lines PROCESS_ID wrote, in their order.
std::vector<std::string> LogPayloadsOf(const std::vector<std::string>& lines, DWORD processId);

// The same for the lines of PROCESS_ID whose tick is later than AFTER_TICK, the tick count taken
// before that process was created: a process that had the id before it ended before then, so
// its lines are left out (and lines without a readable time with them). Ticks compare across
// the counter's wrap.
std::vector<std::string> LogPayloadsOf(const std::vector<std::string>& lines, DWORD processId,
                                       DWORD afterTick);

// The tick in milliseconds of the first line of PROCESS_ID whose payload is PAYLOAD, searched from
// line FROM on, and that line's index in AT; -1 when there is none.
long long LogTickOf(const std::vector<std::string>& lines, DWORD processId,
                    const std::string& payload, std::size_t from, std::size_t& at);

}  // namespace tqe2e
