// The fault-injecting spooler module (tests/e2e/spooler_fault) loaded into this process by its
// path, its exports called as the tray program calls the spooler's: which calls it fails, with
// which error, and for how long.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unique_handle_win.h"
#include "spooler_fault_control.h"

namespace {

using EnumPrintersFunction = decltype(&EnumPrintersW);

std::wstring ModulePath() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"TQ_E2E_SPOOLER_FAULT", path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

bool SetFaults(const std::wstring& faults) {
  return RegSetKeyValueW(HKEY_CURRENT_USER, tqfault::kControlKey, tqfault::kControlValue, REG_SZ,
                         faults.c_str(),
                         static_cast<DWORD>((faults.size() + 1) * sizeof(wchar_t))) ==
         ERROR_SUCCESS;
}

class SpoolerFaultModule : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring path = ModulePath();
    ASSERT_FALSE(path.empty()) << "TQ_E2E_SPOOLER_FAULT is not set";
    // Under the name of the system's module Wine would load its own, which this process may hold
    // already: a copy of another name is loaded instead.
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    copy_ = std::wstring(folder) + L"tqspoolfault.dll";
    ASSERT_TRUE(CopyFileW(path.c_str(), copy_.c_str(), FALSE));
    module_.Reset(LoadLibraryExW(copy_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    ASSERT_TRUE(module_);
    enumPrinters_ = reinterpret_cast<EnumPrintersFunction>(
        reinterpret_cast<void*>(GetProcAddress(module_.Get(), "EnumPrintersW")));
    ASSERT_NE(enumPrinters_, nullptr);
  }
  void TearDown() override {
    SetFaults(L"");
    module_.Reset();
    DeleteFileW(copy_.c_str());
  }

  // What the module answered to one list of the local printers at LEVEL: 0 when it went through.
  DWORD ListPrinters(DWORD level) const {
    std::vector<BYTE> buffer(16384);
    DWORD needed = 0;
    DWORD count = 0;
    if (enumPrinters_(PRINTER_ENUM_LOCAL, nullptr, level, buffer.data(),
                      static_cast<DWORD>(buffer.size()), &needed, &count)) {
      return 0;
    }
    return GetLastError();
  }

  std::wstring copy_;
  tq::UniqueModule module_;
  EnumPrintersFunction enumPrinters_ = nullptr;
};

// An entry counts the calls it names, of its level only: the first ones answer, then a number of
// them fail, then they answer again; each entry has counts of its own.
TEST_F(SpoolerFaultModule, FailsTheNamedCallsForAWhile) {
  struct Case {
    const char* what;
    std::wstring faults;
    DWORD level;
    std::vector<DWORD> errors;  // call by call
  };
  const Case cases[] = {
      {"every call", L"EnumPrintersW=1722", 4, {1722, 1722, 1722}},
      {"another function", L"OpenPrinterW=1722", 4, {0, 0}},
      {"its level only", L"EnumPrintersW:5=1722", 4, {0, 0}},
      {"at its level", L"EnumPrintersW:4=5", 4, {5, 5}},
      {"after one call, two failures",
       L"EnumPrintersW:4=1722,after=1,times=2",
       4,
       {0, 1722, 1722, 0, 0}},
      {"the first entry that fails gives the error",
       L"EnumPrintersW=5,times=1;*=1722,times=2",
       4,
       {5, 1722, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counts are by the entry's text, and no two cases share an entry: each starts afresh.
    ASSERT_TRUE(SetFaults(c.faults));
    std::vector<DWORD> errors;
    for (std::size_t i = 0; i < c.errors.size(); ++i) {
      errors.push_back(ListPrinters(c.level));
    }
    EXPECT_EQ(errors, c.errors);
  }
}

// An entry with a time fails from its first failure until the time is out, then answers.
TEST_F(SpoolerFaultModule, FailsForATimeThenAnswers) {
  ASSERT_TRUE(SetFaults(L"EnumPrintersW=1722,ms=400"));
  EXPECT_EQ(ListPrinters(4), 1722u);
  Sleep(100);
  EXPECT_EQ(ListPrinters(4), 1722u);
  Sleep(500);
  EXPECT_EQ(ListPrinters(4), 0u);
  EXPECT_EQ(ListPrinters(4), 0u);
}

}  // namespace
