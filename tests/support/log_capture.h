// The log's lines as a test reads them: collected, without their line end, while the object
// lives.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/log.h"

namespace tqtest {

// Collects the log's lines (without their line end) while it lives.
class LogCapture final : public tq::LogSink {
 public:
  LogCapture() { tq::LogSetSink(this); }
  ~LogCapture() override { tq::LogSetSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines may come from another thread of the frame's (a read ahead), while the test's thread
  // writes; the test reads them once those threads are done.
  bool WriteLine(const std::string& payload) override {
    const std::lock_guard<std::mutex> hold(writing_);
    lines.push_back(payload.substr(0, payload.size() - 1));
    return true;
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : lines) {
      if (l == line) {
        return true;
      }
    }
    return false;
  }
  // The same while another thread may still be writing lines.
  bool HasLocked(const std::string& line) {
    const std::lock_guard<std::mutex> hold(writing_);
    return Has(line);
  }
  std::vector<std::string> lines;

 private:
  std::mutex writing_;
};

}  // namespace tqtest
