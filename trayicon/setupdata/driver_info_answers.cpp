#include "setupdata/driver_info_answers.h"

namespace tq {

bool DriverInfoAnswers::GetPrinterDriverInfo(std::u16string_view printerName,
                                             DriverInfo& info) const {
  if (spooler_.GetPrinterDriverInfo(printerName, info)) {
    return true;
  }
  ++failures_;
  return false;
}

bool DriverInfoAnswers::EnumDriverInfo(std::vector<DriverInfo>& drivers) const {
  if (spooler_.EnumDriverInfo(drivers)) {
    return true;
  }
  ++failures_;
  return false;
}

std::u16string DriverInfoAnswers::ReadDataFileValue(std::u16string_view file,
                                                    std::u16string_view section,
                                                    std::u16string_view key) const {
  return spooler_.ReadDataFileValue(file, section, key);
}

Lookup LookUpAnswered(const DriverInfoAnswers* answers, RetryPause& pause,
                      const std::function<bool()>& lookup) {
  bool found = false;
  const Answer answer = AskUntilAnswered(
      [&] {
        const AnswerWatch watch(answers);
        found = lookup();
        return found || watch.AllAnswered() ? Answer::kAnswered : Answer::kNoAnswer;
      },
      pause);
  if (found) {
    return Lookup::kFound;
  }
  return answer == Answer::kAnswered ? Lookup::kNotFound : Lookup::kNoAnswer;
}

}  // namespace tq
