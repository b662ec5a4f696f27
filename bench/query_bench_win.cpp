// The setup-data questions that building the tray menu asks, for an installed printer, timed
// through the real spooler: "DepExe", "DriverUpdateName", "Separators", and for each identifier 920
// to 998 its entry, its ink-order test and its driver-update test: 240 questions, each locating,
// reading and parsing the driver's file anew. Then the pieces of one question timed alone, to show
// where the time goes. The last line is "menu-build questions under Wine: T ms" (median of the
// rounds).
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
#include "setupdata/printer_handle_win.h"
#include "setupdata/setup_data.h"
#include "setupdata/setup_data_query.h"
#include "setupdata/spooler_driver_info_win.h"

namespace {

constexpr int kFirstId = 920;
constexpr int kLastId = 998;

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
int MenuBuild(const CSetupDataQuery& query, std::u16string_view printer,
              const std::u16string& driverKey, const std::u16string& menuKey, int& questions) {
  int answered = 0;
  auto ask = [&](const std::u16string& key, std::u16string_view value) {
    ++questions;
    answered += query.GetValueByPrinter(printer, key, value).empty() ? 0 : 1;
  };
  ask(driverKey, u"DepExe");
  ask(driverKey, u"DriverUpdateName");
  ask(menuKey, u"Separators");
  for (int id = kFirstId; id <= kLastId; ++id) {
    const std::u16string name = tq::ToDecimal(id);
    ask(menuKey, name);  // the entry
    ask(menuKey, name);  // the ink-order test, when the live menu key is missing
    ask(menuKey, name);  // the driver-update test
  }
  return answered;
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
  const std::u16string driverKey = u"Software\\TOLVA\\KVX3\\Driver\\" + driver.Str();
  const std::u16string menuKey = driverKey + u"\\Menu";
  std::string bytes;
  tq::ReadFileBytes(file.View(), bytes);
  std::printf("printer \"%s\", driver \"%s\", setup data %s (%zu bytes)\n",
              tq::ToUtf8(printer).c_str(), tq::ToUtf8(driver.View()).c_str(),
              tq::ToUtf8(file.View()).c_str(), bytes.size());

  // A warm-up build, which also checks that the questions are answered at all.
  int questions = 0;
  const int answered = MenuBuild(query, printer, driverKey, menuKey, questions);
  if (answered == 0) {
    std::fprintf(stderr, "bench_query_win: no question was answered\n");
    return 1;
  }
  std::printf("%d questions per menu build, %d answered\n", questions, answered);

  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    int count = 0;
    times.push_back(Time([&] { MenuBuild(query, printer, driverKey, menuKey, count); }));
    std::printf("round %d: %.1f ms\n", round + 1, times.back());
  }

  // The pieces of a question, each repeated as often as a menu build asks.
  const int n = questions;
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

  std::sort(times.begin(), times.end());
  std::printf("menu-build questions under Wine: %.1f ms\n", times[times.size() / 2]);
  return 0;
}
