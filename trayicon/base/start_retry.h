// How the start-up asks the print spooler. A question the spooler gave no answer to (not ready at
// logon, restarting, a print server offline, a driver being upgraded) is asked again after each of
// a few growing waits, the same waits for every question on the start path. A spooler that is slow
// at logon still gets the printer its icon; one that does not answer ends the start-up quietly
// within about 7.5 s a question, with the autostart and every setting kept for the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace tq {

enum class Answer {
  kAnswered,  // whatever the answer says, it is the spooler's
  kNoAnswer,  // the spooler failed to answer: nothing may be concluded
};

inline constexpr std::uint32_t kStartRetryWaitsMs[] = {500, 1000, 2000, 4000};

class RetryPause {
 public:
  virtual ~RetryPause() = default;
  virtual void Wait(std::uint32_t milliseconds) = 0;
};

// Asks; while the answer is kNoAnswer, waits each of WAITS in turn and asks again. The last answer.
Answer AskUntilAnswered(const std::function<Answer()>& ask, RetryPause& pause,
                        std::span<const std::uint32_t> waits = kStartRetryWaitsMs);

}  // namespace tq
