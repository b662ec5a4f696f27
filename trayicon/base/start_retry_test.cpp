#include "base/start_retry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tq::Answer;

class RecordedPause final : public tq::RetryPause {
 public:
  void Wait(std::uint32_t milliseconds) override { waited.push_back(milliseconds); }
  std::vector<std::uint32_t> waited;
};

// A question asked again only while the spooler gives no answer, and never after the last wait.
TEST(AskUntilAnswered, AsksAgainOnlyWithoutAnAnswer) {
  const std::vector<std::uint32_t> all(std::begin(tq::kStartRetryWaitsMs),
                                       std::end(tq::kStartRetryWaitsMs));
  struct Case {
    const char* what;
    int answersAfter;  // the ask that first answers (1 = the first); 0 for never
    Answer want;
    std::vector<std::uint32_t> waited;
  };
  const Case cases[] = {
      {"answered at once", 1, Answer::kAnswered, {}},
      {"a slow spooler", 3, Answer::kAnswered, {500, 1000}},
      {"an answer at the last ask", 5, Answer::kAnswered, all},
      {"never an answer", 0, Answer::kNoAnswer, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordedPause pause;
    int asked = 0;
    const Answer answer = tq::AskUntilAnswered(
        [&] {
          ++asked;
          return asked == c.answersAfter ? Answer::kAnswered : Answer::kNoAnswer;
        },
        pause);
    EXPECT_EQ(answer, c.want);
    EXPECT_EQ(pause.waited, c.waited);
    EXPECT_EQ(asked, static_cast<int>(c.waited.size()) + 1);
  }
}

}  // namespace
