#include "e2e_log_win.h"

#include <cstdio>
#include <fstream>

namespace tqe2e {

namespace {

// The line's "PPPP;" when PROCESS_ID wrote it: the length of that prefix, else 0.
std::size_t PrefixLength(const std::string& line, DWORD processId) {
  // The id is padded to at least four digits, so 0xA2B gives "0A2B;". The semicolon is part of the
  // match, which keeps 1A2B from matching a line of 1A2B0.
  char prefix[16];
  const int length =
      std::snprintf(prefix, sizeof prefix, "%04lX;", static_cast<unsigned long>(processId));
  return length > 0 && line.compare(0, static_cast<std::size_t>(length), prefix) == 0
             ? static_cast<std::size_t>(length)
             : 0;
}

// The tick of a line whose "PPPP;" prefix is PREFIX characters long; false when it has none.
bool TickOf(const std::string& line, std::size_t prefix, DWORD& tick) {
  unsigned minutes = 0;
  unsigned seconds = 0;
  unsigned millis = 0;
  if (std::sscanf(line.c_str() + prefix, "%u:%u.%u", &minutes, &seconds, &millis) != 3) {
    return false;
  }
  tick = static_cast<DWORD>(60000ULL * minutes + 1000ULL * seconds + millis);
  return true;
}

}  // namespace

bool ParseLogLine(const std::string& line, LogLine& parsed) {
  unsigned long processId = 0;
  int prefix = 0;
  if (std::sscanf(line.c_str(), "%lX;%n", &processId, &prefix) != 1 || prefix == 0) {
    return false;
  }
  const std::size_t payload = line.find("; ", static_cast<std::size_t>(prefix));
  if (payload == std::string::npos ||
      !TickOf(line, static_cast<std::size_t>(prefix), parsed.tick)) {
    return false;
  }
  parsed.processId = static_cast<DWORD>(processId);
  parsed.payload = line.substr(payload + 2);
  return true;
}

std::vector<std::string> ReadLogLines(const std::wstring& path) {
  // Binary mode hands over line ends unchanged, so a '\r' before the '\n' has to be cut off below.
  std::ifstream in(path.c_str(), std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> LogPayloadsOf(const std::vector<std::string>& lines, DWORD processId) {
  std::vector<std::string> payloads;
  for (const std::string& line : lines) {
    const std::size_t prefix = PrefixLength(line, processId);
    if (prefix == 0) {
      continue;
    }
    // The first "; " after the prefix ends the time; a later one belongs to the payload. A line
    // without it is passed on whole.
    const std::size_t payload = line.find("; ", prefix);
    payloads.push_back(payload == std::string::npos ? line : line.substr(payload + 2));
  }
  return payloads;
}

std::vector<std::string> LogPayloadsOf(const std::vector<std::string>& lines, DWORD processId,
                                       DWORD afterTick) {
  std::vector<std::string> payloads;
  for (const std::string& line : lines) {
    const std::size_t prefix = PrefixLength(line, processId);
    const std::size_t payload = prefix == 0 ? std::string::npos : line.find("; ", prefix);
    DWORD tick = 0;
    if (payload == std::string::npos || !TickOf(line, prefix, tick) ||
        static_cast<LONG>(tick - afterTick) <= 0) {
      continue;
    }
    payloads.push_back(line.substr(payload + 2));
  }
  return payloads;
}

long long LogTickOf(const std::vector<std::string>& lines, DWORD processId,
                    const std::string& payload, std::size_t from, std::size_t& at) {
  for (at = from; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    const std::size_t prefix = PrefixLength(line, processId);
    const std::size_t end = prefix == 0 ? std::string::npos : line.find("; ", prefix);
    if (end == std::string::npos || line.compare(end + 2, std::string::npos, payload) != 0) {
      continue;
    }
    DWORD tick = 0;
    if (TickOf(line, prefix, tick)) {
      return tick;
    }
  }
  return -1;
}

}  // namespace tqe2e
