// The setup-data questions that building the tray menu asks, for an installed printer, timed
// through the real spooler (setupdata/menu_build_questions.h: "DepExe", "DriverUpdateName",
// "Separators", and for each identifier 920 to 998 its entry, its ink-order test and its
// driver-update test; 240 questions). Asked two ways: afresh, each question locating, reading and
// parsing the driver's file anew, and from one snapshot per menu build, which does that once. Then
// the pieces of one question timed alone, to show where the time goes. Ends with the medians of
// the rounds both ways and their ratio, one "NAME: VALUE UNIT" line each; the ratio comes last.
//
//   bench_query_win PRINTER [ROUNDS]
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "base/file_bytes.h"
#include "base/system_info_win.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "menu_build_questions.h"
#include "setupdata/printer_handle_win.h"
#include "setupdata/setup_data.h"
#include "setupdata/setup_data_query.h"
#include "setupdata/setup_data_snapshot.h"
#include "setupdata/spooler_driver_info_win.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

double Time(const std::function<void()>& work) {
  LARGE_INTEGER start;
  LARGE_INTEGER end;
  QueryPerformanceCounter(&start);
  work();
  QueryPerformanceCounter(&end);
  return Milliseconds(start, end);
}

// One menu build's questions; returns how many answers were non-empty.
int MenuBuild(const tq::SetupDataQuestion& question, std::u16string_view printer,
              const std::vector<tqtest::SetupDataAsk>& asks) {
  int answered = 0;
  for (const tqtest::SetupDataAsk& ask : asks) {
    answered += question.GetValueByPrinter(printer, ask.keyPath, ask.valueName).empty() ? 0 : 1;
  }
  return answered;
}

// A menu build as the program makes it: with a snapshot of its own.
int SnapshotMenuBuild(std::u16string_view printer, const std::vector<tqtest::SetupDataAsk>& asks) {
  const tq::SetupDataSnapshot snapshot(tq::CurrentSystemInfo(), tq::SpoolerDriverInfo());
  return MenuBuild(snapshot, printer, asks);
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_query_win PRINTER [ROUNDS]\n");
    return 2;
  }
  const std::u16string printer(tq::AsU16(argv[1]));
  const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;

  const CSetupDataQuery query(tq::CurrentSystemInfo(), tq::SpoolerDriverInfo());
  tq::Text260 driver;
  tq::Text260 file;
  tq::Text260 directory;
  if (!query.GetDriverName(printer, driver) || !query.GetSetupDataFile(printer, file) ||
      !query.GetDriverDirectory(printer, directory)) {
    std::fprintf(stderr, "bench_query_win: printer \"%s\" or its setup data not found\n",
                 tq::ToUtf8(printer).c_str());
    return 1;
  }
  const std::u16string menuKey = u"Software\\TOLVA\\KVX3\\Driver\\" + driver.Str() + u"\\Menu";
  const std::vector<tqtest::SetupDataAsk> asks = tqtest::MenuBuildQuestions(driver.View());
  std::string bytes;
  tq::ReadFileBytes(file.View(), bytes);
  std::printf("printer \"%s\", driver \"%s\", setup data %s (%zu bytes)\n",
              tq::ToUtf8(printer).c_str(), tq::ToUtf8(driver.View()).c_str(),
              tq::ToUtf8(file.View()).c_str(), bytes.size());

  // A warm-up build each way, which also checks that the questions are answered, and alike.
  const int answered = MenuBuild(query, printer, asks);
  const int answeredBySnapshot = SnapshotMenuBuild(printer, asks);
  if (answered == 0 || answeredBySnapshot != answered) {
    std::fprintf(stderr, "bench_query_win: %d answers afresh, %d from a snapshot\n", answered,
                 answeredBySnapshot);
    return 1;
  }
  std::printf("%zu questions per menu build, %d answered\n", asks.size(), answered);

  std::vector<double> afresh;
  std::vector<double> snapshot;
  for (int round = 0; round < rounds; ++round) {
    afresh.push_back(Time([&] { MenuBuild(query, printer, asks); }));
    snapshot.push_back(Time([&] { SnapshotMenuBuild(printer, asks); }));
    std::printf("round %d: afresh %.1f ms, one snapshot %.2f ms\n", round + 1, afresh.back(),
                snapshot.back());
  }

  // The pieces of a question, each repeated as often as a menu build asks.
  const int n = static_cast<int>(asks.size());
  std::printf("pieces, %d times each:\n", n);
  std::printf("  open and close the printer:        %7.1f ms\n", Time([&] {
                for (int i = 0; i < n; ++i) {
                  CPrinterHandle handle;
                  handle.Open(printer);
                }
              }));
  std::printf("  driver information of the printer: %7.1f ms\n", Time([&] {
                for (int i = 0; i < n; ++i) {
                  tq::DriverInfo info;
                  tq::SpoolerDriverInfo().GetPrinterDriverInfo(printer, info);
                }
              }));
  tq::Text260 dataFile;
  query.GetDriverDataFile(printer, dataFile);
  std::printf("  read the data file's value:       %7.1f ms\n", Time([&] {
                for (int i = 0; i < n; ++i) {
                  tq::SpoolerDriverInfo().ReadDataFileValue(
                      dataFile.View(), u"User Mode Printer Driver Information", u"SADatI");
                }
              }));
  std::printf("  locate the file (one question's):  %7.1f ms\n", Time([&] {
                for (int i = 0; i < n; ++i) {
                  tq::Text260 located;
                  query.GetSetupDataFile(printer, located);
                }
              }));
  std::printf("  read the file:                     %7.1f ms\n", Time([&] {
                for (int i = 0; i < n; ++i) {
                  std::string content;
                  tq::ReadFileBytes(file.View(), content);
                }
              }));
  std::printf("  read, parse and look up:           %7.1f ms\n", Time([&] {
                for (int i = 0; i < n; ++i) {
                  CSetupData data(tq::CurrentSystemInfo());
                  data.LoadFromFile(file.View(), directory.View());
                  data.FindValue(menuKey, u"920");
                }
              }));

  const double afreshMedian = Median(afresh);
  const double snapshotMedian = Median(snapshot);
  std::printf("menu-build questions under Wine, asked afresh: %.1f ms\n", afreshMedian);
  std::printf("menu-build questions under Wine, one snapshot: %.2f ms\n", snapshotMedian);
  std::printf("menu-build questions under Wine, afresh vs snapshot: %.1f x\n",
              snapshotMedian > 0 ? afreshMedian / snapshotMedian : 0.0);
  return 0;
}
