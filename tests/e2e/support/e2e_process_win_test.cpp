/*
 * Checks starting, waiting, killing and ownership against real processes, made from the commands
 * that TargetCommand builds. The "exit" command serves for a program that ends by itself, the
 * "window" command for one that keeps running until it is ended.
 */
#include "e2e_process_win.h"

#include <gtest/gtest.h>

#include "e2e_target_win.h"

namespace tqe2e {
namespace {

TEST(E2EProcess, StartsAndWaitsForTheExitCode) {
  Process process = StartProcess(TargetCommand(L"exit 7"));
  ASSERT_TRUE(process);
  EXPECT_NE(process.Id(), 0u);
  DWORD exitCode = 0;
  ASSERT_TRUE(process.WaitForExit(10000, &exitCode));
  EXPECT_EQ(exitCode, 7u);
  EXPECT_FALSE(process.Running());
}

TEST(E2EProcess, WaitTimesOutWhileItRunsAndKillEndsIt) {
  Process process = StartProcess(TargetCommand(L"window E2EProcessClass \"E2E Process\""));
  ASSERT_TRUE(process);
  EXPECT_FALSE(process.WaitForExit(300));
  EXPECT_TRUE(process.Running());
  EXPECT_TRUE(process.Kill());
  DWORD exitCode = 0;
  // Kill has already waited for the end, so a wait of zero length is enough; the 1 below is the
  // exit code that Kill sets.
  EXPECT_TRUE(process.WaitForExit(0, &exitCode));
  EXPECT_EQ(exitCode, 1u);
}

TEST(E2EProcess, OwnerEndsAProgramThatStillRunsUnlessDetached) {
  DWORD id = 0;
  {
    Process process = StartProcess(TargetCommand(L"window E2EProcessClass \"E2E Owner\""));
    ASSERT_TRUE(process);
    id = process.Id();
  }
  // The owner has gone by now. Either the id can no longer be opened, or it opens a process that
  // has ended; both show that the program was stopped.
  tq::UniqueKernelHandle ended(OpenProcess(SYNCHRONIZE, FALSE, id));
  EXPECT_TRUE(!ended || WaitForSingleObject(ended.Get(), 0) == WAIT_OBJECT_0);

  Process detached = StartProcess(TargetCommand(L"window E2EProcessClass \"E2E Detached\""));
  ASSERT_TRUE(detached);
  // Detach() drops the owner's handle and id, so this second handle must be opened first. It
  // watches the program and ends it at the close of the test.
  tq::UniqueKernelHandle kept(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, detached.Id()));
  ASSERT_TRUE(kept);
  detached.Detach();
  EXPECT_EQ(WaitForSingleObject(kept.Get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));
  TerminateProcess(kept.Get(), 0);
}

TEST(E2EProcess, AProgramThatDoesNotExistGivesNoProcess) {
  DWORD error = 0;
  Process process = StartProcess(L"\"C:\\no\\such\\program.exe\"", &error);
  EXPECT_FALSE(process);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace tqe2e
