// Waits of the window's thread that neither stop its windows nor last: the wait that answers sent
// messages, and the question asked on a thread of its own for a bounded time.
#include <windows.h>

#include "base/bounded_call_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "base/answering_wait_win.h"
#include "base/unique_handle_win.h"

namespace {

constexpr wchar_t kClass[] = L"TQ Bounded Call Test";

// A top-level window of this thread that counts what is sent to it.
class CountingWindow {
 public:
  CountingWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClass;
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  ~CountingWindow() { DestroyWindow(window_); }
  CountingWindow(const CountingWindow&) = delete;
  CountingWindow& operator=(const CountingWindow&) = delete;

  HWND Get() const { return window_; }
  static inline std::atomic<int> answered{0};

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
      ++answered;
      return 7;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  HWND window_ = nullptr;
};

// The other thread sends to this thread's window and then signals: a plain wait would hold the
// sender until its time-out and the signal with it.
TEST(AnsweringWait, SentMessagesAreAnsweredWhilePostedOnesStay) {
  CountingWindow window;
  ASSERT_NE(window.Get(), nullptr);
  ASSERT_TRUE(PostMessageW(window.Get(), WM_USER, 0, 0));
  const tq::UniqueKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  CountingWindow::answered = 0;
  LRESULT reply = 0;
  std::thread sender([&] {
    reply = SendMessageW(window.Get(), WM_APP, 0, 0);
    SetEvent(done.Get());
  });
  const bool signalled = tq::WaitAnsweringSentMessages(done.Get(), 20000);
  if (!signalled) {
    // Lets the sender go, so that the test ends.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  }
  sender.join();
  EXPECT_TRUE(signalled);
  EXPECT_EQ(CountingWindow::answered, 1);
  EXPECT_EQ(reply, 7);
  MSG posted;
  EXPECT_TRUE(PeekMessageW(&posted, window.Get(), WM_USER, WM_USER, PM_REMOVE))
      << "the posted message was taken out of the queue";
}

TEST(AnsweringWait, EndsAtItsTimeWithoutTheSignal) {
  const tq::UniqueKernelHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_FALSE(tq::WaitAnsweringSentMessages(never.Get(), 50));
  const tq::UniqueKernelHandle set(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  EXPECT_TRUE(tq::WaitAnsweringSentMessages(set.Get(), 0));
}

TEST(BoundedCall, AnAnswerInTimeComesBack) {
  tq::BoundedCall call;
  const std::optional<int> answer = tq::AskWithin<int>(call, 20000, [] { return 42; });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, 42);
  EXPECT_FALSE(call.Busy());
}

// A question that hangs is given up on; while it hangs the next gets no answer without being
// asked, and once it has come back the next is asked again.
TEST(BoundedCall, AQuestionThatHangsIsGivenUpAndAskedNoSecondTime) {
  const auto release =
      std::make_shared<tq::UniqueKernelHandle>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const auto asked = std::make_shared<std::atomic<int>>(0);
  tq::BoundedCall call;
  const std::optional<int> hung = tq::AskWithin<int>(call, 100, [release, asked] {
    ++*asked;
    WaitForSingleObject(release->Get(), 30000);
    return 1;
  });
  EXPECT_FALSE(hung.has_value());
  EXPECT_TRUE(call.Busy()) << "the hanging question was waited for to its end";

  const std::optional<int> next = tq::AskWithin<int>(call, 20000, [asked] {
    ++*asked;
    return 2;
  });
  EXPECT_FALSE(next.has_value());
  EXPECT_EQ(asked->load(), 1) << "a second question was asked while the first hung";

  SetEvent(release->Get());
  for (int tries = 0; tries < 400 && call.Busy(); ++tries) {
    Sleep(50);
  }
  const std::optional<int> after = tq::AskWithin<int>(call, 20000, [] { return 3; });
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(*after, 3);
}

// The question itself may send to the asking thread's windows (the spooler's own windows, a
// driver's UI): the wait answers it.
TEST(BoundedCall, AQuestionThatSendsToTheAskersWindowIsAnswered) {
  CountingWindow window;
  ASSERT_NE(window.Get(), nullptr);
  CountingWindow::answered = 0;
  tq::BoundedCall call;
  const HWND target = window.Get();
  const std::optional<LRESULT> answer =
      tq::AskWithin<LRESULT>(call, 20000, [target] { return SendMessageW(target, WM_APP, 0, 0); });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, 7);
  EXPECT_EQ(CountingWindow::answered, 1);
}

}  // namespace
