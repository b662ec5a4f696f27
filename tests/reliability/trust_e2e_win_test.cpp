// What a running instance must not take on trust from outside: a record's window handle that now
// belongs to another printer's instance, a table without its end mark, a record that another
// instance has taken over, a Run value naming a file that is not the printer's command file, names
// that a comparison by language takes as one, a name with a quote, and a display whose DPI changes.
// Each case prints its figure.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/served_printer_win.h"
#include "kit_records_win.h"
#include "reliability_e2e_win.h"
#include "tray_e2e_win.h"

namespace tqe2e {
namespace {

using Clock = std::chrono::steady_clock;

// The whole table under its default name, written as another program of the product would.
class WritableTable {
 public:
  WritableTable() : mapping_(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, DefaultTableName())) {
    if (mapping_) {
      view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_ALL_ACCESS, 0, 0, tq::MAP_TABLE_SIZE));
    }
  }
  explicit operator bool() const { return static_cast<bool>(view_); }
  std::span<std::uint8_t> Bytes() const {
    return {static_cast<std::uint8_t*>(view_.Get()), tq::MAP_TABLE_SIZE};
  }
  // The record of PRINTER with WINDOW in the tray program's slot, taken at the end mark, which
  // moves on; false when there is no mark.
  bool Append(const std::wstring& printer, HWND window) const {
    for (int k = 0; k + 1 < tq::MAP_RECORD_COUNT; ++k) {
      if (tq::MapFirstUnit(Bytes(), k) == tq::MAP_END_MARK) {
        tq::WriteMapName(Bytes(), k, tq::AsU16View(printer.c_str()));
        for (int slot = 0; slot < 3; ++slot) {
          tq::WriteMapWindow(Bytes(), k, slot, 0);
        }
        tq::WriteMapWindow(Bytes(), k, tq::kMapOwnSlot, ValueOf(window));
        tq::WriteMapFirstUnit(Bytes(), k + 1, tq::MAP_END_MARK);
        return true;
      }
    }
    return false;
  }
  // PRINTER's record holds WINDOW from now on; false when it has none.
  bool SetWindow(const std::wstring& printer, HWND window) const {
    tqtest::InstanceTable table;
    const tqtest::TableRecord* record =
        ReadTable(table) ? tqtest::RecordOf(table, printer) : nullptr;
    if (record == nullptr) {
      return false;
    }
    tq::WriteMapWindow(Bytes(), record->index, tq::kMapOwnSlot, ValueOf(window));
    return true;
  }

 private:
  tq::UniqueKernelHandle mapping_;
  tq::UniqueMappingView view_;
};

class TrustE2E : public TrayE2E {
 protected:
  void SetUp() override {
    TrayE2E::SetUp();
    tqtest::ClearRecords();
  }
};

// A record whose window handle now belongs to the frame of another printer's instance (the
// printer's own instance crashed, and the handle was given again): the start for the printer takes
// the record over and runs, and the other instance is sent nothing.
TEST_F(TrustE2E, RecordHoldingAnotherPrintersFrameIsTakenOver) {
  KitPrinter other(L"TQ Trust Other Printer");
  KitPrinter printer(L"TQ Trust Reused Handle");
  RunningInstance otherInstance = tqe2e::StartRunning(InstanceArguments(other.Name()));
  ASSERT_NE(otherInstance.frame, nullptr);
  {
    const WritableTable table;
    ASSERT_TRUE(table);
    ASSERT_TRUE(table.Append(printer.Name(), otherInstance.frame));
  }
  const Clock::time_point started = Clock::now();
  RunningInstance next = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  const long long startMs = MillisecondsSince(started);
  const std::size_t refreshes =
      CountLines(LogLinesOf(otherInstance.process), "CMainFrame::OnTrayRefresh");
  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  const tqtest::TableRecord* record = tqtest::RecordOf(table, printer.Name());
  std::printf(
      "[figure] record holding another printer's instance's window: the start %s in %lld ms, "
      "that instance was sent %zu refreshes\n",
      next.frame != nullptr ? "ran" : "did not run", startMs, refreshes);
  EXPECT_NE(next.frame, nullptr);
  EXPECT_EQ(refreshes, 0u);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->windows[tq::kMapOwnSlot], ValueOf(next.frame));
}

// A table whose end mark is gone (a program that made it wrote none, or wrote over it): it is not
// taken for full, so a second start for the printer finds the first instead of running beside it.
TEST_F(TrustE2E, TableWithoutItsEndMarkStillKeepsOneInstancePerPrinter) {
  KitPrinter printer(L"TQ Trust No End Mark");
  const tqtest::TableHolder holder(DefaultTableName());
  ASSERT_TRUE(holder);
  {
    const WritableTable table;
    ASSERT_TRUE(table);
    std::fill(table.Bytes().begin(), table.Bytes().end(), std::uint8_t{0});
  }
  RunningInstance first = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(first.frame, nullptr);
  tqe2e::Process second = StartTray(InstanceArguments(printer.Name()));
  ASSERT_TRUE(second);
  DWORD exitCode = 1;
  const bool secondEnded = second.WaitForExit(kWatchEndMs, &exitCode);
  const bool refreshed = WaitForLogLine(first.process, "CMainFrame::OnTrayRefresh", 10000);
  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  std::printf(
      "[figure] table without its end mark: the second start for the printer %s, the first %s; "
      "the end mark now at record %d\n",
      secondEnded ? "ended" : "ran beside the first",
      refreshed ? "refreshed its icon" : "heard nothing", table.endMark);
  if (!secondEnded) {
    EndInstance(second);
  }
  EXPECT_TRUE(secondEnded);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(refreshed);
  EXPECT_GT(table.endMark, 0);
}

// Another instance has taken the printer's record over (its window is in it now): the instance
// that leaves frees only a record that holds its own window.
TEST_F(TrustE2E, TheEndFreesOnlyTheInstancesOwnRecord) {
  KitPrinter printer(L"TQ Trust Own Record");
  const tqtest::TableHolder holder(DefaultTableName());
  ASSERT_TRUE(holder);
  RunningInstance leaving = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(leaving.frame, nullptr);
  // The frame of an instance that has taken the record over, as the test makes it.
  const HWND successor = tqtest::MakeWindowOfClass(tq::kFrameClassName);
  ASSERT_NE(successor, nullptr);
  tq::MarkServedPrinter(successor, tq::AsU16View(printer.Name().c_str()));
  {
    const WritableTable table;
    ASSERT_TRUE(table);
    ASSERT_TRUE(table.SetWindow(printer.Name(), successor));
  }
  EXPECT_TRUE(EndInstance(leaving.process));
  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  const tqtest::TableRecord* record = tqtest::RecordOf(table, printer.Name());
  const bool kept = record != nullptr && record->windows[tq::kMapOwnSlot] == ValueOf(successor);
  std::printf("[figure] an instance ending after its record was taken over: the record %s\n",
              kept ? "kept for the instance that holds it" : "freed");
  EXPECT_TRUE(kept);
  tq::UnmarkServedPrinter(successor);
  DestroyWindow(successor);
}

// A printer deleted while its instance runs: its Run value and target go, but a file its Run value
// names that is not plainly its command file (here one larger than any command file) stays.
TEST_F(TrustE2E, CleanUpKeepsAFileThatIsNotThePrintersCommandFile) {
  KitPrinter printer(L"TQ Trust Clean Up");
  ASSERT_TRUE(printer.WriteAutostart());
  const std::wstring own = printer.RunValueFile();
  std::string bytes;
  ASSERT_TRUE(tqe2e::ReadBytes(own, bytes));
  // The printer's command file grown past the size of any command file, under a name as long.
  std::wstring large = own;
  const std::size_t prefix = large.rfind(L"\\TQC");
  ASSERT_NE(prefix, std::wstring::npos);
  large[prefix + 3] = L'L';
  ASSERT_TRUE(tqtest::WriteFileBytes(large, bytes + std::string(70000, ' ')));
  std::wstring data;
  ASSERT_TRUE(ReadRunValue(printer.Name(), data));
  const std::size_t at = data.find(own);
  ASSERT_NE(at, std::wstring::npos);
  data.replace(at, own.size(), large);
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, printer.Name().c_str(), REG_SZ,
                            data.c_str(), static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  RunningInstance running = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(running.frame, nullptr);
  ASSERT_TRUE(printer.DeleteFromSpooler());
  DWORD exitCode = 1;
  const bool ended = running.process.WaitForExit(kWatchEndMs, &exitCode);
  std::wstring left;
  const bool runValue = ReadRunValue(printer.Name(), left);
  const bool target = !TargetKeyOf(printer.Name()).empty();
  const bool fileKept = FileExists(large);
  std::printf(
      "[figure] printer deleted under its instance: the instance %s, Run value %s, target %s, the "
      "file of %zu bytes its Run value names %s\n",
      ended ? "ended" : "ran on", runValue ? "kept" : "gone", target ? "kept" : "gone",
      bytes.size() + 70000, fileKept ? "kept" : "deleted unread");
  DeleteFileW(large.c_str());
  DeleteFileW(own.c_str());
  EXPECT_TRUE(ended);
  EXPECT_FALSE(runValue);
  EXPECT_FALSE(target);
  EXPECT_TRUE(fileKept);
}

// Two printers whose names differ only in how an accent is written (composed, or a letter and a
// combining accent): the spooler keeps them apart, and so do their instances.
TEST_F(TrustE2E, NamesALanguageTakesAsOneAreTwoPrinters) {
  KitPrinter composed(L"TQ Trust Caf\u00e9");
  KitPrinter combining(L"TQ Trust Cafe\u0301");
  RunningInstance first = tqe2e::StartRunning(InstanceArguments(composed.Name()));
  ASSERT_NE(first.frame, nullptr);
  RunningInstance second = tqe2e::StartRunning(InstanceArguments(combining.Name()));
  tqtest::InstanceTable table;
  ASSERT_TRUE(ReadTable(table));
  std::size_t records = 0;
  for (const tqtest::TableRecord& record : table.records) {
    records += record.name == composed.Name() || record.name == combining.Name() ? 1 : 0;
  }
  std::printf(
      "[figure] printers named with a composed and a combining accent: the second %s, %zu "
      "records\n",
      second.frame != nullptr ? "runs beside the first" : "was taken as the first", records);
  std::string lines;
  for (const std::string& line : LogLinesOf(second.process)) {
    lines += line + "\n";
  }
  EXPECT_NE(second.frame, nullptr) << lines;
  EXPECT_EQ(records, 2u);
}

// A printer whose name holds a double quote: its program entries start nothing, since their
// command file could not carry the name.
TEST_F(TrustE2E, ANameWithAQuoteStartsNoProgram) {
  const std::wstring name = L"TQ Trust \"Quoted\" Printer";
  ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"TQ Trust \\\"Quoted\\\" Printer\" LPT1: KX-1000"));
  // The name with its length declared, so that its quotes are part of it.
  RunningInstance running =
      tqe2e::StartRunning(L"/P" + std::to_wstring(name.size()) + L" \"" + name +
                          L"\" /O \"LPT1:\" /M \"KX-1000\" /D \"TOLVA KX Sample Driver\"");
  const bool ran = running.frame != nullptr;
  std::size_t programs = 0;
  if (ran) {
    // The first entry, the companion program, gets a command file naming the printer.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(running.frame, WM_COMMAND, 920, 0, SMTO_NORMAL, 10000, &answer);
    // A program that was started records its command line once it runs.
    NeverWithin(5000, "a program of the entry",
                [] { return !tqtest::RecordsOf(L"TQCOMP.EXE").empty(); });
    programs = tqtest::RecordsOf(L"TQCOMP.EXE").size();
  }
  std::printf("[figure] printer named with a quote: %s, its program entry started %zu programs\n",
              ran ? "its instance runs" : "no instance", programs);
  EndInstance(running.process);
  tqtest::RunKitInstall(L"remove \"TQ Trust \\\"Quoted\\\" Printer\"");
  EXPECT_TRUE(ran);
  EXPECT_EQ(programs, 0u);
}

// The display's DPI changes while the instance runs: it loads its icons again at the small-icon
// size of the new DPI and keeps its icon in the tray.
TEST_F(TrustE2E, TheIconFollowsADpiChange) {
  KitPrinter printer(L"TQ Trust DPI");
  RunningInstance running = tqe2e::StartRunning(InstanceArguments(printer.Name()));
  ASSERT_NE(running.frame, nullptr);
  const Clock::time_point changed = Clock::now();
  RECT suggested = {0, 0, 100, 100};
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(running.frame, WM_DPICHANGED, MAKEWPARAM(192, 192),
                                  reinterpret_cast<LPARAM>(&suggested), SMTO_NORMAL, 10000,
                                  &answer));
  const bool reloaded =
      WaitForLogLine(running.process, "CMainFrame::FollowDisplayDpi : icon size : 32", 10000);
  const long long reloadMs = MillisecondsSince(changed);
  const bool shown = ShellHasIcon(running.frame);
  std::printf("[figure] display changed to 192 DPI: the icon %s at 32 pixels (%lld ms), %s\n",
              reloaded ? "loaded again" : "not loaded again", reloadMs,
              shown ? "still in the tray" : "gone from the tray");
  EXPECT_TRUE(reloaded);
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace tqe2e
