#include "menu/uty_call_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(CUtyCall, WithoutSemaphoreNothingToWaitFor) {
  CUtyCall call;
  call.CheckUtyCall();
  EXPECT_FALSE(call.m_hUtySemaphore);
}

// A call runs (the semaphore is taken) while the frame ends: the wait returns only after the call
// gave the semaphore back, and keeps it so that no other call starts.
TEST(CUtyCall, WaitsForTheRunningCallAndKeepsTheSemaphore) {
  CUtyCall call;
  call.m_hUtySemaphore.Reset(CreateSemaphoreW(nullptr, 0, 1, nullptr));
  ASSERT_TRUE(call.m_hUtySemaphore);
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    Sleep(200);
    finished = true;
    ReleaseSemaphore(call.m_hUtySemaphore.Get(), 1, nullptr);
  });
  call.CheckUtyCall();
  EXPECT_TRUE(finished);
  worker.join();
  EXPECT_EQ(WaitForSingleObject(call.m_hUtySemaphore.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
