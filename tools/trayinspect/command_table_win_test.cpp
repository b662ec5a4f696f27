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
#include "windows_win.h"
#include "frame/instance_table.h"
#include "frame/main_frame_win.h"
#include "frame/served_printer_win.h"
#include "run_trayinspect_win_test.h"

namespace {

// A table made by the test: it exists while this object lives.
class TestTable {
 public:
  // The section is backed by the paging file, so a newly made one starts as zeros and records a
  // test does not write stay zero. The view is mapped only when the section was made, so Open()
  // answers for both steps and must be true before Bytes() or Record() is used.
  explicit TestTable(const wchar_t* name)
      : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    static_cast<DWORD>(tq::MAP_TABLE_SIZE), name)) {
    if (mapping_) {
      view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, tq::MAP_TABLE_SIZE));
    }
  }
  bool Open() const { return static_cast<bool>(view_); }
  // The span points straight into the mapped view, so it must not outlive the table object.
  std::span<std::uint8_t> Bytes() const {
    return {static_cast<std::uint8_t*>(view_.Get()), tq::MAP_TABLE_SIZE};
  }
  // The three values go to slots 0, 1 and 2 in the order of the parameters, which is the order of
  // the "windows" array in the command's output. Own is the last of them.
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

// Going through uintptr_t widens the handle without a sign, so its decimal digits match what the
// command prints from the same stored value.
std::uint64_t ValueOf(HWND window) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

TEST(TableCommand, ShowsTheRecordsInFrontOfTheEndMark) {
  TestTable table(L"TQ Inspect Table");
  ASSERT_TRUE(table.Open());
  const HWND other = tqtest::MakeWindowOfClass(L"STATIC");
  const HWND frame = tqtest::MakeWindowOfClass(tq::kFrameClassName);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(frame, nullptr);
  // The mark is in lower case while record 1 says "Printer "A"", and that record is expected as
  // served: the comparison must ignore letter case.
  tq::MarkServedPrinter(frame, u"printer \"a\"");
  // Another program's window; a frame serving the record's printer; the same frame under the
  // record of another printer; a claim.
  table.Record(0, u"Other", 0, 0, ValueOf(other));
  table.Record(1, u"Printer \"A\"", 0, 0, ValueOf(frame));
  table.Record(2, u"Freed", 0x31, 0, 0);
  // Zeroing the first unit frees the record but leaves 0x31 in its first window slot. The command
  // must skip it on the first unit alone, so the expected indexes go from 1 to 3.
  tq::WriteMapFirstUnit(table.Bytes(), 2, 0);
  table.Record(3, u"Printer B", 0, 0, ValueOf(frame));
  // 0x5000 is printed as 20480. The claim has all bits set, so it comes out as -1 once cast to a
  // signed number, and it counts as no window.
  table.Record(4, u"LPT1:", 0x5000, 0, tq::kMapClaimed);
  // The scan stops at index 5, so record 6 must stay out of the output although its window exists.
  tq::WriteMapFirstUnit(table.Bytes(), 5, tq::MAP_END_MARK);
  table.Record(6, u"Behind the mark", 0, 0, ValueOf(frame));
  // A copy, not a view: it is compared with the live table after the run to show that the command
  // wrote nothing.
  const std::vector<std::uint8_t> before(table.Bytes().begin(), table.Bytes().end());

  const trayinspect::Outcome run = trayinspect::RunTrayInspect(L"table \"TQ Inspect Table\"");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string none = "{\"handle\":0,\"exists\":false},{\"handle\":0,\"exists\":false},";
  const std::string otherHandle = std::to_string(ValueOf(other));
  const std::string frameHandle = std::to_string(ValueOf(frame));
  EXPECT_EQ(run.out,
            "{\"table\":\"TQ Inspect Table\",\"endMark\":5,\"records\":["
            "{\"index\":0,\"name\":\"Other\",\"served\":false,\"windows\":[" +
                none + "{\"handle\":" + otherHandle +
                ",\"exists\":true}]},"
                "{\"index\":1,\"name\":\"Printer \\\"A\\\"\",\"served\":true,\"windows\":[" +
                none + "{\"handle\":" + frameHandle +
                ",\"exists\":true}]},"
                "{\"index\":3,\"name\":\"Printer B\",\"served\":false,\"windows\":[" +
                none + "{\"handle\":" + frameHandle +
                ",\"exists\":true}]},"
                "{\"index\":4,\"name\":\"LPT1:\",\"served\":false,\"windows\":["
                "{\"handle\":20480,\"exists\":false},{\"handle\":0,\"exists\":false},"
                "{\"handle\":-1,\"exists\":false}]}]}\n");
  EXPECT_EQ(run.err, "");
  // Read only.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), table.Bytes().begin()));
  tq::UnmarkServedPrinter(frame);
  DestroyWindow(frame);
  DestroyWindow(other);
}

TEST(TableCommand, DefaultNameAndTableWithoutEndMark) {
  TestTable table(L"KvxV5MapFile_Ink");
  ASSERT_TRUE(table.Open());
  // Every record is filled, since one with a zero first unit would be skipped. Without an end mark
  // the command walks the whole table, so the last index, 499, must appear.
  for (int k = 0; k < tq::MAP_RECORD_COUNT; ++k) {
    table.Record(k, u"P", 0, 0, 0);
  }
  const trayinspect::Outcome run = trayinspect::RunTrayInspect(L"table");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"table\":\"KvxV5MapFile_Ink\",\"endMark\":null,\"records\":[", 0), 0u)
      << run.out;
  EXPECT_NE(run.out.find("{\"index\":499,\"name\":\"P\""), std::string::npos);
}

TEST(TableCommand, MissingTableIsAnErrorAndNotCreated) {
  // The empty string runs the command without a name, so it looks for the default table. This
  // needs the default table of the test above to be gone, which its destructor sees to.
  for (const wchar_t* arguments : {L"\"TQ No Such Table\"", L""}) {
    const trayinspect::Outcome run =
        trayinspect::RunTrayInspect(std::wstring(L"table ") + arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find("trayinspect: "), 0u) << run.err;
    // The first line break is the last character, so the message is a single line. Empty output
    // would satisfy this comparison too, as both sides wrap to the same value, but the check
    // before it rules that out.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  tq::UniqueKernelHandle created(OpenFileMappingW(FILE_MAP_READ, FALSE, L"TQ No Such Table"));
  EXPECT_FALSE(created);
  EXPECT_EQ(trayinspect::RunTrayInspect(L"table a b").exitCode, 2);
}

}  // namespace
