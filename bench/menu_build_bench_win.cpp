// The whole menu build of the frame (CMainFrame::AddExMenu) for an installed printer of the sample
// driver, timed under Wine: the driver's entries appended to a new popup menu with their texts and
// pictures, the setup data read once per build. Ends with the median of the rounds as one
// "NAME: VALUE UNIT" line.
//
//   bench_menu_build_win PRINTER [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "base/system_info_win.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "driver/profile_locations.h"
#include "driver/profile_sources_win.h"
#include "driver/spooler_printer_info_win.h"
#include "frame/main_frame_win.h"
#include "setupdata/setup_data_query.h"
#include "setupdata/spooler_driver_info_win.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_menu_build_win PRINTER [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 9;
  const std::u16string printer(tq::AsU16(argv[1]));

  const tq::SystemInfo& system = tq::CurrentSystemInfo();
  const CSetupDataQuery setupData(system, tq::SpoolerDriverInfo());
  const tq::ProfileSources profile{setupData, tq::SystemDriverFiles()};
  CMainFrame frame(tq::FrameServices{profile, nullptr, &system, &tq::SpoolerDriverInfo()});
  // What the start-up has done before the build: the identity and the driver's modules.
  tq::Text260 driver;
  tq::Text260 port;
  tq::Text260 model;
  tq::Text260 resourcePath;
  tq::DriverModules modules;
  if (GetPrinterDriverAndPort(printer, driver, port) != kDriverAndPortRead ||
      GetModelID(profile, printer, driver.View(), model) == 0 ||
      frame.SetPrinter(printer, port.View(), model.View(), driver.View()) == 0 ||
      GetResDllPath(profile, driver.View(), model.View(), printer, resourcePath) == 0 ||
      frame.SetMessageTexts() == 0 || frame.LoadResDll(resourcePath.View(), modules) == 0) {
    std::fprintf(stderr, "bench_menu_build_win: printer \"%s\" of the sample driver not found\n",
                 tq::ToUtf8(printer).c_str());
    return 1;
  }

  std::vector<double> times;
  int items = 0;
  for (int round = 0; round < rounds; ++round) {
    const tq::UniqueMenu popup(CreatePopupMenu());
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    const int built = frame.AddExMenu(popup.Get(), modules);
    QueryPerformanceCounter(&end);
    times.push_back(Milliseconds(start, end));
    items = GetMenuItemCount(popup.Get());
    std::printf("round %d: %.2f ms, result %d, %d items\n", round + 1, times.back(), built, items);
  }
  if (items <= 1) {
    std::fprintf(stderr, "bench_menu_build_win: the menu got no entries\n");
    return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("whole menu build under Wine (AddExMenu, kit printer): %.2f ms\n",
              times[times.size() / 2]);
  return 0;
}
