// The sample utility module TQUTIL.DLL, loaded from the package as the tray loads it: every export
// records its name and its four texts, leaves its name in the fourth, and waits while the hold
// event is there.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "base/unique_handle_win.h"
#include "kit_record_win.h"
#include "kit_records_win.h"
#include "kit_support_win.h"

namespace {

using Records = std::vector<std::vector<std::wstring>>;
using UtilityFunction = int(WINAPI*)(wchar_t*, wchar_t*, wchar_t*, wchar_t*);

// The loop below calls these in list order and compares the whole record file, so this order is
// also the expected order of records. An export missing here goes untested.
constexpr const char* kExports[] = {
    "UtPrintNozzleTestPatternW",
    "UtCleanHeadW",
    "UtAlignGapW",
    "WndInkReplacementW",
    "UtInkReplacementW",
    "UtSetupW",
    "UtAbsInkRepW",
    "UtSetupfromKvxW",
    "UtAlignCutterW",
    "UtCleanCutterW",
    "UtAutoCleanHeadW",
    "UtSetupAutoCleanHeadW",
    "WndMaintenanceTankReplacementW",
};

// Widens char by char, which is right for ASCII only, as the export names are.
std::wstring Wide(const char* text) {
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

class UtilityModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tqtest::KitDir().empty()) << "TQ_KIT_DIR is not set";
    // The tests compare or count all records in the file, so those of an earlier test must be gone
    // before the first call.
    DeleteFileW(tqkit::RecordFilePath().c_str());
    module_.Reset(LoadLibraryW((tqtest::KitDir() + L"\\TQUTIL.DLL").c_str()));
    ASSERT_TRUE(module_) << "error " << GetLastError();
  }

  UtilityFunction Function(const char* name) const {
    // Null when the module has no such export. The pointer is good only while module_ stays
    // loaded.
    return reinterpret_cast<UtilityFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_.Get(), name)));
  }

  tq::UniqueModule module_;
};

TEST_F(UtilityModule, EveryExportRecordsItsNameAndTexts) {
  const std::wstring pid = std::to_wstring(GetCurrentProcessId());
  const std::wstring tid = std::to_wstring(GetCurrentThreadId());
  Records expected;
  for (const char* name : kExports) {
    SCOPED_TRACE(name);
    const UtilityFunction function = Function(name);
    ASSERT_NE(function, nullptr);
    // Each text needs the full 260 characters: the module always writes a NUL at index 259 of the
    // fourth, however short the name. The quotes, blank and backslashes check that a record gives
    // such characters back unchanged.
    wchar_t printer[260] = L"KX \"Office\" \\\\server\\queue";
    wchar_t text2[260] = L"second";
    wchar_t text3[260] = L"";
    wchar_t text4[260] = L"fourth";
    EXPECT_EQ(function(printer, text2, text3, text4), 0);
    // The module records before it overwrites the fourth text, so the record holds "fourth"
    // although text4 now holds the name.
    expected.push_back({Wide(name), pid, tid, printer, L"second", L"", L"fourth"});
    // It leaves its name in the fourth text and the others as they were.
    EXPECT_EQ(std::wstring(text4), Wide(name));
    EXPECT_EQ(std::wstring(printer), L"KX \"Office\" \\\\server\\queue");
    EXPECT_EQ(std::wstring(text2), L"second");
  }
  EXPECT_EQ(tqkit::ReadRecords(), expected);
}

TEST_F(UtilityModule, MissingTextsAreRecordedAsSuch) {
  wchar_t printer[260] = L"KX";
  ASSERT_EQ(Function("UtCleanHeadW")(printer, nullptr, nullptr, nullptr), 0);
  const Records records = tqkit::ReadRecords();
  ASSERT_EQ(records.size(), 1u);
  // Skips the name, process id and thread id; the four texts follow.
  EXPECT_EQ(std::vector<std::wstring>(records[0].begin() + 3, records[0].end()),
            (std::vector<std::wstring>{L"KX", L"<null>", L"<null>", L"<null>"}));
}

TEST_F(UtilityModule, ACallWaitsWhileTheHoldEventIsThere) {
  // Must exist before the call, which looks for it just once. Being manual-reset, it stays set
  // after SetEvent.
  const tq::UniqueKernelHandle hold(CreateEventW(nullptr, TRUE, FALSE, tqkit::kUtilityHoldEvent));
  ASSERT_TRUE(hold);
  const UtilityFunction function = Function("UtAlignGapW");
  // Runs on its own thread because the call blocks. If an assertion fails before SetEvent, the
  // future's destructor waits until the module's 60 s limit ends the hold.
  std::future<int> call = std::async(std::launch::async, [function] {
    wchar_t printer[260] = L"KX Held";
    wchar_t text2[260] = L"";
    wchar_t text3[260] = L"";
    wchar_t text4[260] = L"";
    return function(printer, text2, text3, text4);
  });
  // The call says it is held; one that did not wait would return right after saying so.
  ASSERT_EQ(tqtest::WaitForRecords(L"UtilityHeld", 1, 20000).size(), 1u)
      << "the call did not say it is held within 20 s";
  EXPECT_EQ(call.wait_for(std::chrono::seconds(2)), std::future_status::timeout)
      << "the call returned within 2 s of saying it is held";
  ASSERT_TRUE(SetEvent(hold.Get()));
  // At most about 20 + 2 + 20 = 42 s pass since the hold began, less than its 60 s limit, so it is
  // the event that ended the wait.
  ASSERT_EQ(call.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(call.get(), 0);

  const Records records = tqkit::ReadRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0][0], L"UtAlignGapW");
  EXPECT_EQ(records[1], (std::vector<std::wstring>{L"UtilityHeld", L"UtAlignGapW"}));
  EXPECT_EQ(records[2], (std::vector<std::wstring>{L"UtilityReleased", L"UtAlignGapW"}));
}

}  // namespace
