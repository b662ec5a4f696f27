// Utility calls against the sample driver's real utility module TQUTIL.DLL, which records every
// call in the kit's record file and can be held running through a named event: which functions are
// called with what, one call at a time per printer through the named semaphore, and the wait of
// CheckUtyCall when the instance ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "base/text_util.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "kit_record_win.h"
#include "kit_records_win.h"
#include "kit_support_win.h"
#include "menu/uty_call_win.h"
#include "planted_files_win.h"
#include "test_driver_win.h"
#include "test_text.h"

namespace {

using tqtest::U16;

using Records = std::vector<std::vector<std::wstring>>;

// The utility module's record: NAME PID THREAD TEXT1 TEXT2 TEXT3 TEXT4.
constexpr size_t kCallFields = 7;

std::u16string KitUtility() {
  return U16(tqtest::KitDir() + L"\\TQUTIL.DLL");
}

// The calls the module recorded, in order.
Records Calls() {
  Records calls;
  for (const auto& record : tqkit::ReadRecords()) {
    if (record.size() == kCallFields) {
      calls.push_back(record);
    }
  }
  return calls;
}

bool HasRecord(const std::wstring& first, const std::wstring& second) {
  for (const auto& record : tqkit::ReadRecords()) {
    if (record.size() == 2 && record[0] == first && record[1] == second) {
      return true;
    }
  }
  return false;
}

// Waits up to ten seconds for the module to report that FUNCTION is held.
bool WaitUntilHeld(const std::wstring& function) {
  for (int tries = 0; tries < 200; ++tries) {
    if (HasRecord(L"UtilityHeld", function)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Takes and gives back the named semaphore SEMAPHORE_NAME, as another instance would: true when
// no call held it for ten seconds.
bool WaitUntilIdle(const std::wstring& semaphoreName) {
  const tq::UniqueKernelHandle semaphore(
      OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, semaphoreName.c_str()));
  if (!semaphore || WaitForSingleObject(semaphore.Get(), 10000) != WAIT_OBJECT_0) {
    return false;
  }
  ReleaseSemaphore(semaphore.Get(), 1, nullptr);
  return true;
}

// True when the named semaphore exists and a call holds it.
bool IsTaken(const std::wstring& semaphoreName) {
  const tq::UniqueKernelHandle semaphore(
      OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, semaphoreName.c_str()));
  if (!semaphore) {
    return false;
  }
  if (WaitForSingleObject(semaphore.Get(), 0) == WAIT_OBJECT_0) {
    ReleaseSemaphore(semaphore.Get(), 1, nullptr);
    return false;
  }
  return true;
}

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

bool IsModuleLoaded(const std::u16string& path) {
  return GetModuleHandleW(tq::AsWide(path)) != nullptr;
}

// Lets the module's functions wait until Release().
class Hold {
 public:
  Hold() : event_(CreateEventW(nullptr, TRUE, FALSE, tqkit::kUtilityHoldEvent)) {}
  ~Hold() { Release(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  bool Active() const { return static_cast<bool>(event_); }
  void Release() {
    if (event_) {
      SetEvent(event_.Get());
      event_.Reset();
    }
  }

 private:
  tq::UniqueKernelHandle event_;
};

class UtyCall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tqtest::KitDir().empty()) << "TQ_KIT_DIR is not set";
    DeleteFileW(tqkit::RecordFilePath().c_str());
  }
};

TEST_F(UtyCall, CallsTheFunctionOfEachCalledNumberOnAWorkerThread) {
  const struct {
    const char16_t* number;
    const wchar_t* function;
  } cases[] = {
      {u"1", L"UtPrintNozzleTestPatternW"},
      {u"2", L"UtCleanHeadW"},
      {u"3", L"UtAlignGapW"},
      {u"11", L"UtAutoCleanHeadW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tq::ToUtf8(c.number));
    DeleteFileW(tqkit::RecordFilePath().c_str());
    const std::wstring printer = L"KX Utility " + std::wstring(tq::AsWide(c.number));
    CUtyCall call;
    call.StartUtyCall(U16(printer), KitUtility() + u" /U" + c.number);
    ASSERT_TRUE(WaitUntilIdle(printer));

    const Records calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    const Records expected = {
        {c.function, std::to_wstring(GetCurrentProcessId()), calls[0][2], printer, L"", L"", L""}};
    EXPECT_EQ(calls, expected);
    EXPECT_NE(calls[0][2], std::to_wstring(GetCurrentThreadId())) << "not on a worker thread";
    // The module is released once the call is over.
    EXPECT_FALSE(IsModuleLoaded(KitUtility()));
    call.CheckUtyCall();
  }
}

TEST_F(UtyCall, OtherNumbersCallNothing) {
  CUtyCall call;
  for (const char16_t* number :
       {u"0", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"12", u"13", u"14", u"-1", u""}) {
    SCOPED_TRACE(tq::ToUtf8(number));
    call.StartUtyCall(u"KX Utility Uncalled", KitUtility() + u" /U" + number);
    ASSERT_TRUE(WaitUntilIdle(L"KX Utility Uncalled"));
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(IsModuleLoaded(KitUtility()));
  }
  call.CheckUtyCall();
}

TEST_F(UtyCall, TheSpareTextsCarryWhatTheLastFunctionLeftInThem) {
  // The kit's functions leave their name in the fourth text.
  CUtyCall call;
  call.StartUtyCall(u"KX Utility Texts", KitUtility() + u" /U1");
  ASSERT_TRUE(WaitUntilIdle(L"KX Utility Texts"));
  call.StartUtyCall(u"KX Utility Texts", KitUtility() + u" /U2");
  ASSERT_TRUE(WaitUntilIdle(L"KX Utility Texts"));
  call.CheckUtyCall();

  const Records calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0][6], L"");
  EXPECT_EQ(calls[1][0], L"UtCleanHeadW");
  EXPECT_EQ(calls[1][6], L"UtPrintNozzleTestPatternW");
}

TEST_F(UtyCall, WhatStartsNoCallGivesTheSemaphoreBack) {
  // A module path that is not absolute names no place: the copies planted where a search would
  // look are never loaded.
  tqtest::PlantedFiles planted;
  ASSERT_TRUE(planted.Plant(tqtest::KitLoadRecordFile(L"TQLOADREC.DLL"), L"TQUTIL.DLL"));
  const std::u16string printer = u"KX Utility Refusals";
  const struct {
    const char* what;
    std::u16string printer;
    std::u16string param;
  } cases[] = {
      {"no mark", printer, KitUtility() + u" /X1"},
      {"lower-case mark", printer, KitUtility() + u" /u1"},
      {"no blank before the mark", printer, KitUtility() + u"/U1"},
      {"no such module", printer, u"C:\\no\\such\\folder\\TQUTIL.DLL /U1"},
      {"module named without a path", printer, u"TQUTIL.DLL /U1"},
      {"module in the current directory", printer, u".\\TQUTIL.DLL /U1"},
      {"module path too long", printer, std::u16string(300, u'p') + u" /U1"},
      // The semaphore exists by now, so only the printer name's copy fails.
      {"printer name too long", std::u16string(260, u'n'), KitUtility() + u" /U1"},
  };
  CUtyCall call;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(tqkit::RecordFilePath().c_str());
    call.StartUtyCall(c.printer, c.param);
    ASSERT_TRUE(WaitUntilIdle(L"KX Utility Refusals"));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(tqtest::RecordsOf(L"ModuleLoaded").empty());
  }
  // The same object still starts a call.
  call.StartUtyCall(printer, KitUtility() + u" /U3");
  ASSERT_TRUE(WaitUntilIdle(L"KX Utility Refusals"));
  call.CheckUtyCall();
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0][0], L"UtAlignGapW");
}

TEST_F(UtyCall, ASecondCallWhileOneRunsDoesNothing) {
  Hold hold;
  ASSERT_TRUE(hold.Active());
  CUtyCall call;
  call.StartUtyCall(u"KX Utility Busy", KitUtility() + u" /U2");
  ASSERT_TRUE(WaitUntilHeld(L"UtCleanHeadW"));

  // Another number on the same object, and the same printer through another object (as another
  // instance would call): both do nothing.
  call.StartUtyCall(u"KX Utility Busy", KitUtility() + u" /U1");
  CUtyCall other;
  other.StartUtyCall(u"KX Utility Busy", KitUtility() + u" /U3");
  // A different printer has a semaphore of its own.
  CUtyCall third;
  third.StartUtyCall(u"KX Utility Elsewhere", KitUtility() + u" /U11");
  ASSERT_TRUE(WaitUntilHeld(L"UtAutoCleanHeadW"));

  hold.Release();
  ASSERT_TRUE(WaitUntilIdle(L"KX Utility Busy"));
  ASSERT_TRUE(WaitUntilIdle(L"KX Utility Elsewhere"));
  call.CheckUtyCall();
  third.CheckUtyCall();

  std::multiset<std::wstring> functions;
  for (const auto& record : Calls()) {
    functions.insert(record[0]);
  }
  EXPECT_EQ(functions, (std::multiset<std::wstring>{L"UtCleanHeadW", L"UtAutoCleanHeadW"}));
}

TEST_F(UtyCall, CheckUtyCallWaitsForItsOwnCallAndGivesTheCountBack) {
  CUtyCall idle;
  idle.CheckUtyCall();  // before any call: returns at once

  Hold hold;
  ASSERT_TRUE(hold.Active());
  // Shared with the closing thread, which a CheckUtyCall that never returns leaves behind.
  const auto call = std::make_shared<CUtyCall>();
  call->StartUtyCall(u"KX Utility Closing", KitUtility() + u" /U11");
  ASSERT_TRUE(WaitUntilHeld(L"UtAutoCleanHeadW"));

  const auto checked = std::make_shared<std::promise<void>>();
  std::future<void> done = checked->get_future();
  std::thread closing([call, checked] {
    call->CheckUtyCall();
    checked->set_value();
  });
  // A CheckUtyCall that does not wait returns as soon as its thread runs.
  const auto closed = std::chrono::steady_clock::now();
  const bool returnedEarly = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  std::printf("[ waited   ] %lld ms for CheckUtyCall to return while the function ran: %s\n",
              MillisecondsSince(closed), returnedEarly ? "it returned" : "it did not");
  EXPECT_FALSE(returnedEarly) << "CheckUtyCall returned while the function ran";
  hold.Release();
  const bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!returned) {
    closing.detach();
    FAIL() << "CheckUtyCall did not return 20 s after the function ended";
  }
  closing.join();
  EXPECT_TRUE(HasRecord(L"UtilityReleased", L"UtAutoCleanHeadW"));

  // The count is back for whoever else has the name open, and the ending instance starts no call
  // (one that started would take the count at once and be held by the new hold).
  EXPECT_FALSE(IsTaken(L"KX Utility Closing"));
  Hold again;
  ASSERT_TRUE(again.Active());
  call->StartUtyCall(u"KX Utility Closing", KitUtility() + u" /U1");
  EXPECT_FALSE(IsTaken(L"KX Utility Closing"));
  EXPECT_EQ(Calls().size(), 1u);
}

// Another process that holds the name with the count at 0 (one that created it so) is not waited
// for at the end: its call is not this instance's.
TEST_F(UtyCall, CheckUtyCallDoesNotWaitForAnotherProcesssHold) {
  const wchar_t kName[] = L"KX Utility Held Elsewhere";
  const tq::UniqueKernelHandle elsewhere(CreateSemaphoreW(nullptr, 0, 1, kName));
  ASSERT_TRUE(elsewhere);
  CUtyCall call;
  call.StartUtyCall(U16(kName), KitUtility() + u" /U1");  // refused: the count is 0

  std::promise<void> checked;
  std::thread closing([&] {
    call.CheckUtyCall();
    checked.set_value();
  });
  const bool returned =
      checked.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!returned) {
    // Lets a CheckUtyCall that waits for the count return, so that the test ends.
    ReleaseSemaphore(elsewhere.Get(), 1, nullptr);
  }
  closing.join();
  EXPECT_TRUE(returned) << "CheckUtyCall waited 10 s for another process's hold";
  EXPECT_TRUE(Calls().empty());
  // The other process's hold is as it was: the count is 0, and giving it back makes it 1.
  LONG before = -1;
  EXPECT_TRUE(ReleaseSemaphore(elsewhere.Get(), 1, &before));
  EXPECT_EQ(before, 0);
}

// The semaphore's name is shared: another process that gives its count back while this object's
// call runs does not let a second call start on the same texts, and the first call is still the
// one the end waits for.
TEST_F(UtyCall, ACountGivenBackElsewhereStartsNoSecondCall) {
  const wchar_t kName[] = L"KX Utility Given Back";
  Hold hold;
  ASSERT_TRUE(hold.Active());
  CUtyCall call;
  call.StartUtyCall(U16(kName), KitUtility() + u" /U2");
  ASSERT_TRUE(WaitUntilHeld(L"UtCleanHeadW"));
  {
    const tq::UniqueKernelHandle elsewhere(OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, kName));
    ASSERT_TRUE(elsewhere);
    ASSERT_TRUE(ReleaseSemaphore(elsewhere.Get(), 1, nullptr));
  }
  call.StartUtyCall(U16(kName), KitUtility() + u" /U1");
  EXPECT_FALSE(WaitUntilHeld(L"UtPrintNozzleTestPatternW")) << "a second call started";
  EXPECT_FALSE(call.CheckUtyCall(200)) << "the end did not wait for the first call";
  EXPECT_TRUE(call.Running());
  hold.Release();
  EXPECT_TRUE(call.CheckUtyCall());
  EXPECT_FALSE(call.Running());
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0][0], L"UtCleanHeadW");
}

// TQUTILB.DLL's functions send a message to every top-level window once they may go on. An end
// that waits for the call without answering the messages sent to its own window would wait for a
// function that waits for it.
TEST_F(UtyCall, TheEndAnswersWhatTheFunctionSendsToEveryWindow) {
  const std::u16string broadcasting = U16(tqtest::KitDir() + L"\\TQUTILB.DLL");
  Hold hold;
  ASSERT_TRUE(hold.Active());
  const auto call = std::make_shared<CUtyCall>();
  call->StartUtyCall(u"KX Utility Broadcast", broadcasting + u" /U1");
  ASSERT_TRUE(WaitUntilHeld(L"UtPrintNozzleTestPatternW"));

  // The ending thread has a top-level window of its own, as the frame's thread has.
  const auto ended = std::make_shared<std::promise<bool>>();
  std::future<bool> result = ended->get_future();
  const tq::UniqueKernelHandle windowMade(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const HANDLE made = windowMade.Get();
  std::thread ending([call, ended, made] {
    const HWND window = CreateWindowExW(0, L"STATIC", L"KX Utility Ending", 0, 0, 0, 10, 10,
                                        nullptr, nullptr, nullptr, nullptr);
    SetEvent(made);
    ended->set_value(call->CheckUtyCall());
    DestroyWindow(window);
  });
  ASSERT_EQ(WaitForSingleObject(made, 10000), WAIT_OBJECT_0);
  hold.Release();
  const bool returned = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!returned) {
    ending.detach();
    FAIL() << "the end and the function wait for each other";
  }
  ending.join();
  EXPECT_TRUE(result.get());
  EXPECT_TRUE(HasRecord(L"UtilityBroadcast", L"UtPrintNozzleTestPatternW"));
}

TEST_F(UtyCall, APrinterOnAServerGetsASemaphoreNamedWithSlashes) {
  const std::wstring printer = L"\\\\kxserver\\KX Queue";
  Hold hold;
  ASSERT_TRUE(hold.Active());
  CUtyCall call;
  call.StartUtyCall(U16(printer), KitUtility() + u" /U1");
  ASSERT_TRUE(WaitUntilHeld(L"UtPrintNozzleTestPatternW"));
  EXPECT_TRUE(IsTaken(L"//kxserver/KX Queue"));
  hold.Release();
  ASSERT_TRUE(WaitUntilIdle(L"//kxserver/KX Queue"));
  call.CheckUtyCall();
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0][3], printer);  // the function still gets the printer's own name
}

// Collects log lines from both threads.
class LockedSink final : public tq::LogSink {
 public:
  bool WriteLine(const std::string& payload) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(payload);
    return true;
  }
  std::vector<std::string> Lines() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST_F(UtyCall, LogsEachStep) {
  LockedSink sink;
  tq::LogSetSink(&sink);
  {
    CUtyCall call;
    call.StartUtyCall(u"KX Utility Log", KitUtility() + u" /U2");
    ASSERT_TRUE(WaitUntilIdle(L"KX Utility Log"));
    call.CheckUtyCall();
  }
  tq::LogSetSink(nullptr);
  EXPECT_EQ(sink.Lines(),
            (std::vector<std::string>{"CUtyCall::StartUtyCall\n", "CUtyCall::UtyCallMain\n",
                                      "CUtyCall::CheckUtyCall\n"}));
}

// The sample driver's menu entries, as the installed driver's setup data gives them.
class SampleDriverEntries : public UtyCall {
 protected:
  static constexpr char16_t kPrinter[] = u"KX Utility Sample Printer";
  static constexpr char16_t kDriver[] = u"TOLVA KX Sample Driver";
  static constexpr char16_t kMenuKey[] =
      u"Software\\TOLVA\\KVX3\\Driver\\TOLVA KX Sample Driver\\Menu";

  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"KX Utility Sample Printer\" LPT1: KX-1000"));
  }
  static void TearDownTestSuite() {
    tqtest::RunKitInstall(L"remove \"KX Utility Sample Printer\"");
  }

  static std::u16string Param(int id) {
    return tqtest::RealProfileSources().setupData.GetValueByPrinter(kPrinter, kMenuKey,
                                                                    tq::ToDecimal(id));
  }
};

TEST_F(SampleDriverEntries, UtilityEntriesNameTheModuleOfTheProfile) {
  CUtyCall call;
  std::set<int> utility;
  for (int id = 920; id <= 931; ++id) {
    if (call.IsUtyCallMenu(tqtest::RealProfileSources(), kDriver, kPrinter, u"KX-1000",
                           Param(id)) == 1) {
      utility.insert(id);
    }
  }
  EXPECT_EQ(utility, (std::set<int>{924, 925, 926, 927, 930}));
}

TEST_F(SampleDriverEntries, AnEntryCallsTheInstalledModule) {
  const std::u16string param = Param(925);
  const std::wstring folder = tqtest::InstalledDriverDirectory(L"TOLVA KX Sample Driver");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(param, U16(folder + L"\\TQUTIL.DLL /U2"));

  CUtyCall call;
  call.StartUtyCall(kPrinter, param);
  ASSERT_TRUE(WaitUntilIdle(L"KX Utility Sample Printer"));
  call.CheckUtyCall();
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0][0], L"UtCleanHeadW");
  EXPECT_EQ(Calls()[0][3], L"KX Utility Sample Printer");
}

}  // namespace
