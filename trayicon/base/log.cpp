/*
 * Routes log lines to one process-wide sink pointer. The writers check the sink and their
 * arguments before they build the payload, so nothing is formatted while the log is off. The
 * pointer is read without a lock and not owned: the sink must outlive its installation.
 */
#include "base/log.h"

#include "base/log_line.h"

namespace {

tq::LogSink* g_sink = nullptr;

int Write(const std::string& payload) {
  return g_sink != nullptr && g_sink->WriteLine(payload) ? 1 : 0;
}

}  // namespace

namespace tq {

void LogSetSink(LogSink* sink) {
  g_sink = sink;
}

bool LogIsOn() {
  return g_sink != nullptr;
}

}  // namespace tq

int LogWrite(const char16_t* text) {
  if (g_sink == nullptr || text == nullptr) {
    return 0;
  }
  return Write(tq::LogPayloadText(text));
}

int LogWriteStr(const char16_t* label, const char16_t* text) {
  if (g_sink == nullptr || label == nullptr || text == nullptr) {
    return 0;
  }
  return Write(tq::LogPayloadLabelText(label, text));
}

int LogWriteInt(const char16_t* label, std::int64_t number) {
  if (g_sink == nullptr || label == nullptr) {
    return 0;
  }
  return Write(tq::LogPayloadLabelNumber(label, number));
}
