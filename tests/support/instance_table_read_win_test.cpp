/*
 * Exercises reading an instance table from a named mapping, looking up its records by name, and
 * holding such a table open. A case creates a mapping under its own name, writes names and window
 * values into it as raw bytes, places the end mark, and then reads everything back through that
 * name. Because the layout is written by hand here, the reader is checked against the bytes
 * themselves and not against a shared structure.
 */
#include "instance_table_read_win.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/unique_handle_win.h"

namespace tqtest {
namespace {

constexpr std::size_t kTableBytes = kTableRecords * kTableRecordBytes;

// A named table made the way the instances make it, filled by the test.
class TableFixture : public ::testing::Test {
 protected:
  void Create(const wchar_t* name, std::size_t bytes = kTableBytes) {
    // The mapping is backed by the paging file, whose pages start as zeros. Records a case never
    // touches therefore read as an empty name with no windows.
    mapping_.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(bytes), name));
    ASSERT_TRUE(mapping_);
    view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, bytes));
    ASSERT_TRUE(view_);
  }
  // Needs the view that Create maps, and does not check k, which must lie in 0 to kTableRecords -
  // 1.
  std::uint8_t* Record(int k) {
    return static_cast<std::uint8_t*>(view_.Get()) + k * kTableRecordBytes;
  }
  void SetName(int k, const std::u16string& name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
      Record(k)[2 * i] = static_cast<std::uint8_t>(name[i] & 0xFF);
      Record(k)[2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
    }
  }
  void SetWindow(int k, int application, std::uint64_t value) {
    for (int b = 0; b < 8; ++b) {
      // Low byte first: application 2 starts at 1042 + 16 = 1058, and 0x0000000300040005 is stored
      // there as 05 00 04 00 03 00 00 00.
      Record(k)[1042 + 8 * application + b] = static_cast<std::uint8_t>(value >> (8 * b));
    }
  }
  void SetEndMark(int k) { SetName(k, u"\u00FF"); }

  // Declared before the view so that the view, destroyed first, is unmapped before the handle
  // closes.
  tq::UniqueKernelHandle mapping_;
  tq::UniqueMappingView view_;
};

TEST_F(TableFixture, ReadsTheRecordsBeforeTheEndMark) {
  Create(L"TQ_E2E_Table_Used");
  SetName(0, u"KX Printer \u00C4");
  SetWindow(0, 0, 0x1111);
  SetWindow(0, 1, 0x2222);
  SetWindow(0, 2, 0x0000000300040005ull);
  // Record 1 is free; record 2 is claimed by a starting instance.
  SetName(2, u"LPT1:");
  SetWindow(2, 2, ~0ull);
  SetEndMark(3);
  SetName(4, u"After The End");

  InstanceTable table;
  // Starts at a nonzero value, so the 0 expected below shows that a successful read sets it.
  DWORD error = 99;
  ASSERT_TRUE(ReadInstanceTable(L"TQ_E2E_Table_Used", table, &error));
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(table.endMark, 3);
  ASSERT_EQ(table.records.size(), 3u);
  EXPECT_EQ(table.records[0].name, L"KX Printer \u00C4");
  EXPECT_EQ(table.records[0].windows,
            (std::array<std::uint64_t, 3>{0x1111, 0x2222, 0x0000000300040005ull}));
  // A free record keeps its place in the list, so position and index agree.
  EXPECT_EQ(table.records[1].index, 1);
  EXPECT_EQ(table.records[1].name, L"");
  EXPECT_EQ(table.records[2].name, L"LPT1:");
  EXPECT_EQ(table.records[2].windows[2], ~0ull);
}

TEST_F(TableFixture, AFreshTableHasTheEndMarkFirst) {
  Create(L"TQ_E2E_Table_Fresh");
  SetEndMark(0);
  InstanceTable table;
  ASSERT_TRUE(ReadInstanceTable(L"TQ_E2E_Table_Fresh", table));
  EXPECT_EQ(table.endMark, 0);
  EXPECT_TRUE(table.records.empty());
}

TEST_F(TableFixture, WithoutAnEndMarkEveryRecordIsRead) {
  Create(L"TQ_E2E_Table_Full");
  // A name of the full 519 units and its terminator.
  SetName(kTableRecords - 1, std::u16string(519, u'n'));
  InstanceTable table;
  ASSERT_TRUE(ReadInstanceTable(L"TQ_E2E_Table_Full", table));
  EXPECT_EQ(table.endMark, -1);
  ASSERT_EQ(table.records.size(), static_cast<std::size_t>(kTableRecords));
  EXPECT_EQ(table.records.back().name, std::wstring(519, L'n'));
}

TEST_F(TableFixture, RecordsAreFoundByNameIgnoringCase) {
  Create(L"TQ_E2E_Table_Names");
  SetName(0, u"KX Printer \u00C4");
  SetName(1, u"LPT1:");
  SetEndMark(2);
  InstanceTable table;
  ASSERT_TRUE(ReadInstanceTable(L"TQ_E2E_Table_Names", table));
  // The lookup returns a pointer into the table's own records, and its case folding reaches beyond
  // ASCII.
  EXPECT_EQ(RecordOf(table, L"kx printer \u00E4"), &table.records[0]);
  EXPECT_EQ(RecordOf(table, L"LPT1:"), &table.records[1]);
  EXPECT_EQ(RecordOf(table, L"KX Printer"), nullptr);
}

TEST_F(TableFixture, AHolderMakesATableWithItsEndMarkAndLeavesOneThatExists) {
  {
    TableHolder holder(L"TQ_E2E_Table_Held");
    ASSERT_TRUE(holder);
    InstanceTable table;
    ASSERT_TRUE(ReadInstanceTable(L"TQ_E2E_Table_Held", table));
    EXPECT_EQ(table.endMark, 0);
  }
  InstanceTable gone;
  EXPECT_FALSE(ReadInstanceTable(L"TQ_E2E_Table_Held", gone)) << "the last holder took it along";

  Create(L"TQ_E2E_Table_Kept");
  SetName(0, u"Kept");
  SetEndMark(1);
  TableHolder holder(L"TQ_E2E_Table_Kept");
  ASSERT_TRUE(holder);
  // Only the holder keeps it now.
  view_.Reset();
  // An open view alone would also keep the mapping alive, so both have to go.
  mapping_.Reset();
  InstanceTable table;
  ASSERT_TRUE(ReadInstanceTable(L"TQ_E2E_Table_Kept", table));
  EXPECT_EQ(table.endMark, 1);
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_EQ(table.records[0].name, L"Kept");
}

TEST_F(TableFixture, AMissingOrShortTableCannotBeRead) {
  InstanceTable table;
  DWORD error = 0;
  EXPECT_FALSE(ReadInstanceTable(L"TQ_E2E_Table_Missing", table, &error));
  EXPECT_NE(error, 0u);

  Create(L"TQ_E2E_Table_Short", kTableRecordBytes);
  EXPECT_FALSE(ReadInstanceTable(L"TQ_E2E_Table_Short", table));
}

}  // namespace
}  // namespace tqtest
