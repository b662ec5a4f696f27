// Whether the spooler answered the requests behind a setup-data question. A question answers empty
// text both when the driver has no such value and when the spooler failed to give the driver's
// information; only the first is the driver's answer. The driver information passes through
// DriverInfoAnswers, which counts the requests that failed, and a lookup on the start path asks
// again (base/start_retry.h) while it finds nothing and a request failed meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "base/start_retry.h"
#include "setupdata/driver_info_source.h"

namespace tq {

class DriverInfoAnswers final : public DriverInfoSource {
 public:
  explicit DriverInfoAnswers(const DriverInfoSource& spooler) : spooler_(spooler) {}

  bool GetPrinterDriverInfo(std::u16string_view printerName, DriverInfo& info) const override;
  bool EnumDriverInfo(std::vector<DriverInfo>& drivers) const override;
  std::u16string ReadDataFileValue(std::u16string_view file, std::u16string_view section,
                                   std::u16string_view key) const override;

  // How many requests failed so far.
  std::uint64_t Failures() const { return failures_.load(); }

 private:
  const DriverInfoSource& spooler_;
  mutable std::atomic<std::uint64_t> failures_{0};
};

// Whether every request through ANSWERS since this watch began was answered; always so without a
// counting source (tools and tests that answer from tables).
class AnswerWatch {
 public:
  explicit AnswerWatch(const DriverInfoAnswers* answers)
      : answers_(answers), start_(answers != nullptr ? answers->Failures() : 0) {}
  bool AllAnswered() const { return answers_ == nullptr || answers_->Failures() == start_; }

 private:
  const DriverInfoAnswers* answers_;
  std::uint64_t start_;
};

enum class Lookup {
  kFound,
  kNotFound,  // on the spooler's answers: the driver names none
  kNoAnswer,  // the spooler failed to answer, also after the waits
};

// Runs LOOKUP (true when it found what it looks for) and runs it again, with the start path's
// waits, while it finds nothing and a request through ANSWERS failed meanwhile.
Lookup LookUpAnswered(const DriverInfoAnswers* answers, RetryPause& pause,
                      const std::function<bool()>& lookup);

}  // namespace tq
