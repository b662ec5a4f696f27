/*
 * Asks once before the first wait and once after each, so four waits mean at most five asks and an
 * empty list exactly one.
 */
#include "base/start_retry.h"

#include "base/log.h"

namespace tq {

Answer AskUntilAnswered(const std::function<Answer()>& ask, RetryPause& pause,
                        std::span<const std::uint32_t> waits) {
  Answer answer = ask();
  for (const std::uint32_t wait : waits) {
    if (answer == Answer::kAnswered) {
      break;
    }
    LogWriteInt(u"no answer from the spooler, asked again after ms", wait);
    pause.Wait(wait);
    answer = ask();
  }
  return answer;
}

}  // namespace tq
