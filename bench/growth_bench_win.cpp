// What one instance's start-up pays, alone, for each piece of shared state that grows with the
// number of printers: the product's own functions, each called on its own in this process (no
// other instance runs, so nothing waits for anything), for 1, 10, 20, 50 and 100 printers of the
// sample driver, with as many monitoring targets and as many records of other printers in the
// single-instance table. The logon benchmark shows what the instances pay together; this one shows
// which piece's own cost grows. Each figure is the median of ROUNDS calls, printed as
// "growth, NAME, N printers: VALUE ms", and once more for all N on one line.
//
//   bench_growth_win KITINSTALL [ROUNDS [SIZES]]
//
// The printers "KX Logon 001" and on are added when missing. The benchmark writes the current
// user's local monitoring targets (and deletes them at its end) and the records of the
// single-instance table of the sample driver; it must run while no instance of ours does.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/same_name_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "bench_support_win.h"
#include "driver/monitoring_targets_win.h"
#include "driver/spooler_printer_info_win.h"
#include "frame/instance_table.h"
#include "frame/instance_table_win.h"
#include "frame/main_frame_win.h"
#include "watch/presence_watch_win.h"
#include "setupdata/printer_handle_win.h"
#include "test_driver_win.h"
#include "test_text.h"

namespace {

using bench::Median;
using bench::Milliseconds;
using bench::Now;
using bench::Quoted;
using bench::Run;

constexpr int kDefaultSizes[] = {1, 10, 20, 50, 100};
constexpr wchar_t kLocalTargets[] = L"Software\\TOLVA\\KVX3\\KVXData\\TVLTarget";

std::u16string Key(int index) {
  return tq::AsU16(bench::LogonPrinterName(index).c_str());
}

// The same record logic over plain memory: what the table's rules cost without the views.
class MemoryTable final : public tq::MapTableAccess {
 public:
  MemoryTable() : bytes_(tq::MAP_TABLE_SIZE, 0) {}
  std::span<std::uint8_t> MapThrough(int lastRecord) override {
    return {bytes_.data(), static_cast<std::size_t>(lastRecord + 1) * tq::MAP_RECORD_SIZE};
  }
  void Unmap() override {}
  bool ServesPrinter(std::uint64_t, std::u16string_view) const override { return false; }
  bool NamesEqual(std::u16string_view a, std::u16string_view b) const override {
    return tq::SameName(a, b);
  }
  std::span<std::uint8_t> All() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Records 0 to N - 2 hold other printers (named as the printers before ours, no window), the end
// mark is on record N - 1, where the start-up of printer N takes its record; the record after it
// is cleared, so that every call finds the same table.
void LayOutTable(std::span<std::uint8_t> table, int printers) {
  for (int k = 0; k + 1 < printers; ++k) {
    tq::WriteMapName(table, k, Key(k));
    for (int slot = 0; slot < 3; ++slot) {
      tq::WriteMapWindow(table, k, slot, 0);
    }
  }
  tq::WriteMapFirstUnit(table, printers - 1, tq::MAP_END_MARK);
  tq::WriteMapFirstUnit(table, printers, 0);
}

// The named table of the sample driver, made as the start-up makes it when it is missing.
class NamedTable {
 public:
  NamedTable()
      : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    static_cast<DWORD>(tq::MAP_TABLE_SIZE),
                                    tq::AsWide(tq::kDefaultMapFileName))),
        view_(mapping_ ? MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, tq::MAP_TABLE_SIZE)
                       : nullptr) {}
  explicit operator bool() const { return static_cast<bool>(view_); }
  HANDLE Mapping() const { return mapping_.Get(); }
  std::span<std::uint8_t> Bytes() const {
    return {static_cast<std::uint8_t*>(view_.Get()), tq::MAP_TABLE_SIZE};
  }

 private:
  tq::UniqueKernelHandle mapping_;
  tq::UniqueMappingView view_;
};

// The median time of ROUNDS calls of MEASURED, each after PREPARE (not timed).
double MedianMs(int rounds, const std::function<void()>& prepare,
                const std::function<void()>& measured) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    prepare();
    const LONG64 start = Now();
    measured();
    times.push_back(Milliseconds(start, Now()));
  }
  return Median(times);
}

struct Piece {
  const char* name;
  std::vector<double> ms;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_growth_win KITINSTALL [ROUNDS [SIZES]]\n");
    return 2;
  }
  const std::wstring kitinstall = argv[1];
  const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 15;
  const std::vector<int> sizes =
      argc > 3 ? bench::ParseSizes(argv[3], tq::MAP_RECORD_COUNT - 1)
               : std::vector<int>(std::begin(kDefaultSizes), std::end(kDefaultSizes));
  if (sizes.empty()) {
    std::fprintf(stderr, "bench_growth_win: SIZES is a list of numbers such as 1,10,20\n");
    return 2;
  }
  if (FindWindowW(tq::kFrameClassName, tq::kFrameTitle) != nullptr) {
    std::fprintf(stderr, "bench_growth_win: an instance of ours runs; the table is its\n");
    return 1;
  }
  const NamedTable named;
  if (!named) {
    std::fprintf(stderr, "bench_growth_win: cannot map the table %s\n",
                 tqtest::Narrow(std::u16string_view(tq::kDefaultMapFileName)).c_str());
    return 1;
  }
  const tq::SetupDataQuestion& setupData = tqtest::RealProfileSources().setupData;

  Piece pieces[] = {
      {"open and close the printer", {}},
      {"printer information level 2", {}},
      {"mask check", {}},
      {"setup-data question (the table's name)", {}},
      {"table check and entry under the lock", {}},
      {"table record logic alone, in memory", {}},
      {"one view of the table mapped and unmapped", {}},
      {"monitoring target lookup", {}},
      {"sweep of the monitoring targets", {}},
  };
  for (const int printers : sizes) {
    if (!bench::AddLogonPrinters(kitinstall, printers)) {
      return 1;
    }
    // As many targets as printers, ours the last.
    RegDeleteTreeW(HKEY_CURRENT_USER, kLocalTargets);
    for (int i = 0; i < printers; ++i) {
      tq::Text260 path;
      if (CreateTargetKey(Key(i), false, path) != kTargetCreated) {
        std::fprintf(stderr, "bench_growth_win: cannot make the target of %s\n",
                     tqtest::Narrow(bench::LogonPrinterName(i)).c_str());
        return 1;
      }
    }
    const std::u16string ours = Key(printers - 1);
    const std::wstring ourName = bench::LogonPrinterName(printers - 1);
    const auto nothing = [] {};
    double* figure[std::size(pieces)];
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
      pieces[i].ms.push_back(0.0);
      figure[i] = &pieces[i].ms.back();
    }

    *figure[0] = MedianMs(rounds, nothing, [&] {
      CPrinterHandle printer;
      printer.TryOpen(ours);
    });
    *figure[1] = MedianMs(rounds, nothing, [&] {
      std::unique_ptr<std::uint8_t[]> info;
      ReadPrinterInfo2(ours, info);
    });
    *figure[2] = MedianMs(rounds, nothing, [&] { CheckPrinterMask(ours); });
    *figure[3] = MedianMs(rounds, nothing, [&] {
      tq::Text260 name;
      GetMapFileName(setupData, ours, name);
    });
    // As DuplicationChk runs it: the table's name asked before the lock, the lock, the check and
    // claim, the window entered through the mapping the check kept, the lock released. The
    // release at the instance's end is not timed.
    tq::UniqueKernelHandle mapFile;
    *figure[4] = MedianMs(
        rounds,
        [&] {
          if (mapFile) {
            ReleaseMapPrinter(mapFile.Get(), ours, u"", GetDesktopWindow());
            mapFile.Reset();
          }
          LayOutTable(named.Bytes(), printers);
        },
        [&] {
          HWND found = nullptr;
          tq::Text260 mapName;
          GetMapFileName(setupData, ours, mapName);
          tq::InstanceTableLock lock;
          MultiExecuteCheck(mapName.View(), ours, u"", mapFile, found, &lock);
          SethWindow(mapFile.Get(), mapName.View(), ours, u"", GetDesktopWindow(),
                     tq::kTableAppSel);
          lock.Release();
        });
    if (mapFile) {
      ReleaseMapPrinter(mapFile.Get(), ours, u"", GetDesktopWindow());
      mapFile.Reset();
    }
    LayOutTable(named.Bytes(), printers);
    MemoryTable memory;
    *figure[5] = MedianMs(
        rounds, [&] { LayOutTable(memory.All(), printers); },
        [&] {
          std::uint64_t window = 0;
          tq::CheckMapPrinter(memory, ours, window);
          tq::SethWindowSub(memory, ours, 1);
        });
    *figure[6] = MedianMs(rounds, nothing, [&] {
      tq::MappedInstanceTable table(named.Mapping(), FILE_MAP_WRITE);
      table.MapThrough(printers - 1);
      table.Unmap();
    });
    *figure[7] = MedianMs(rounds, nothing, [&] {
      tq::Text260 path;
      FindTargetKey(ours, false, path);
    });
    *figure[8] = MedianMs(rounds, nothing, [&] { PurgeStaleTargets(); });

    for (const Piece& piece : pieces) {
      std::printf("growth, %s, %d printers: %.3f ms\n", piece.name, printers, piece.ms.back());
    }
    std::fflush(stdout);
  }
  // The targets made here lack what the driver's printer module writes into a target (an instance
  // would find its target and take its icon as switched off): they go, and the next instance makes
  // its own. The other printers' records are freed, as their instances would have left them.
  RegDeleteTreeW(HKEY_CURRENT_USER, kLocalTargets);
  for (int k = 0; k + 1 < sizes.back(); ++k) {
    tq::WriteMapFirstUnit(named.Bytes(), k, 0);
  }
  for (const Piece& piece : pieces) {
    std::printf("growth, %s:", piece.name);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      std::printf("%s %d printers %.3f ms", i == 0 ? "" : ",", sizes[i], piece.ms[i]);
    }
    std::printf("\n");
  }
  return 0;
}
