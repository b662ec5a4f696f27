// trayinspect table, run as a process under Wine against tables that the test makes in shared
// memory the way the tray instances and the other programs leave them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/temp_folder_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "frame/instance_table.h"

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::wstring TempFile(const wchar_t* name) {
  return std::wstring(tq::AsWide(tq::TempFolder())) + name;
}

std::string ReadAndDelete(const std::wstring& path) {
  std::string text;
  HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  char chunk[4096];
  DWORD read = 0;
  while (in != INVALID_HANDLE_VALUE && ReadFile(in, chunk, sizeof chunk, &read, nullptr) &&
         read > 0) {
    text.append(chunk, read);
  }
  if (in != INVALID_HANDLE_VALUE) {
    CloseHandle(in);
  }
  DeleteFileW(path.c_str());
  // Console output ends its lines with CR LF on Windows.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

// Runs "trayinspect table ARGUMENTS" with both outputs going to files that are read back.
Outcome InspectTable(const std::wstring& arguments) {
  const std::wstring outPath = TempFile(L"tq_inspect_table.out");
  const std::wstring errPath = TempFile(L"tq_inspect_table.err");
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  tq::UniqueFile out(CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  tq::UniqueFile err(CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  Outcome outcome;
  if (!out || !err) {
    return outcome;
  }
  const std::string exe = TRAYINSPECT_PATH;
  std::wstring line = L"\"" + std::wstring(exe.begin(), exe.end()) + L"\" table " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out.Get();
  startup.hStdError = err.Get();
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    outcome.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  out.Reset();
  err.Reset();
  outcome.out = ReadAndDelete(outPath);
  outcome.err = ReadAndDelete(errPath);
  return outcome;
}

// A table made by the test: it exists while this object lives.
class TestTable {
 public:
  explicit TestTable(const wchar_t* name)
      : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    static_cast<DWORD>(tq::MAP_TABLE_SIZE), name)) {
    if (mapping_) {
      view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, tq::MAP_TABLE_SIZE));
    }
  }
  bool Open() const { return static_cast<bool>(view_); }
  std::span<std::uint8_t> Bytes() const {
    return {static_cast<std::uint8_t*>(view_.Get()), tq::MAP_TABLE_SIZE};
  }
  void Record(int k, std::u16string_view name, std::uint64_t app1, std::uint64_t app2,
              std::uint64_t own) {
    tq::WriteMapName(Bytes(), k, name);
    tq::WriteMapWindow(Bytes(), k, 0, app1);
    tq::WriteMapWindow(Bytes(), k, 1, app2);
    tq::WriteMapWindow(Bytes(), k, 2, own);
  }

 private:
  tq::UniqueKernelHandle mapping_;
  tq::UniqueMappingView view_;
};

TEST(TableCommand, ShowsTheRecordsInFrontOfTheEndMark) {
  TestTable table(L"TQ Inspect Table");
  ASSERT_TRUE(table.Open());
  HWND window = CreateWindowExW(0, L"STATIC", L"TQ inspect table", 0, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  const auto live = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
  table.Record(0, u"Printer \"A\"", 0, 0, live);
  table.Record(1, u"Freed", 0x31, 0, 0);
  tq::WriteMapFirstUnit(table.Bytes(), 1, 0);
  table.Record(2, u"LPT1:", 0x5000, 0, tq::kMapClaimed);
  tq::WriteMapFirstUnit(table.Bytes(), 3, tq::MAP_END_MARK);
  table.Record(4, u"Behind the mark", 0, 0, live);
  const std::vector<std::uint8_t> before(table.Bytes().begin(), table.Bytes().end());

  const Outcome run = InspectTable(L"\"TQ Inspect Table\"");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string handle = std::to_string(live);
  EXPECT_EQ(run.out,
            "{\"table\":\"TQ Inspect Table\",\"endMark\":3,\"records\":["
            "{\"index\":0,\"name\":\"Printer \\\"A\\\"\",\"windows\":["
            "{\"handle\":0,\"exists\":false},{\"handle\":0,\"exists\":false},"
            "{\"handle\":" +
                handle +
                ",\"exists\":true}]},"
                "{\"index\":2,\"name\":\"LPT1:\",\"windows\":["
                "{\"handle\":20480,\"exists\":false},{\"handle\":0,\"exists\":false},"
                "{\"handle\":-1,\"exists\":false}]}]}\n");
  EXPECT_EQ(run.err, "");
  // Read only.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), table.Bytes().begin()));
  DestroyWindow(window);
}

TEST(TableCommand, DefaultNameAndTableWithoutEndMark) {
  TestTable table(L"KvxV5MapFile_Ink");
  ASSERT_TRUE(table.Open());
  for (int k = 0; k < tq::MAP_RECORD_COUNT; ++k) {
    table.Record(k, u"P", 0, 0, 0);
  }
  const Outcome run = InspectTable(L"");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"table\":\"KvxV5MapFile_Ink\",\"endMark\":null,\"records\":[", 0), 0u)
      << run.out;
  EXPECT_NE(run.out.find("{\"index\":499,\"name\":\"P\""), std::string::npos);
}

TEST(TableCommand, MissingTableIsAnErrorAndNotCreated) {
  for (const wchar_t* arguments : {L"\"TQ No Such Table\"", L""}) {
    const Outcome run = InspectTable(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find("trayinspect: "), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  tq::UniqueKernelHandle created(OpenFileMappingW(FILE_MAP_READ, FALSE, L"TQ No Such Table"));
  EXPECT_FALSE(created);
  EXPECT_EQ(InspectTable(L"a b").exitCode, 2);
}

}  // namespace
