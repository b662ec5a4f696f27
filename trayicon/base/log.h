// The diagnostic log's writers. They format a line and hand it to the installed sink; with no sink
// installed the log is off and they write nothing. The Windows process entry installs the file
// sink when the registry switches the log on; tests install their own to read the lines.
#pragma once

#include <cstdint>
#include <string>

namespace tq {

class LogSink {
 public:
  virtual ~LogSink() = default;
  // Writes one finished payload ("text\n", "label : text\n" or "label : number\n"); the sink adds
  // what it knows of the writer (process id, time). True when the line was written.
  virtual bool WriteLine(const std::string& payload) = 0;
};

// Installs SINK for every later line; nullptr switches the log off. Called before any other thread
// exists, so that the writers need no lock.
void LogSetSink(LogSink* sink);
bool LogIsOn();

}  // namespace tq

// 1 when a line was written, else 0 (also while the log is off or an argument is missing).
int LogWrite(const char16_t* text);
int LogWriteStr(const char16_t* label, const char16_t* text);
int LogWriteInt(const char16_t* label, std::int64_t number);
