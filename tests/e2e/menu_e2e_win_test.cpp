// The popup menu of a running trayicon.exe for a kit printer, driven as a person does: xdotool
// clicks on its icon in Wine's notification area and on the menu's items. Judged by the menu read
// back from the popup, a screenshot, and what the kit's launcher, programs and utility module
// record.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/temp_folder_win.h"
#include "base/wide_text_win.h"
#include "e2e_instance_win.h"
#include "frame_fixture_win.h"
#include "e2e_process_win.h"
#include "e2e_wait.h"
#include "e2e_window_win.h"
#include "e2e_x11_win.h"
#include "kit_records_win.h"
#include "kit_support_win.h"
#include "menu_e2e_support_win.h"
#include "test_driver_win.h"
#include "test_text.h"
#include "tray_e2e_win.h"

namespace {

using tqtest::Narrow;
using tqtest::Record;

constexpr wchar_t kPrinter[] = L"TQ E2E Menu Printer";
constexpr wchar_t kDriver[] = L"TOLVA KX Sample Driver";

// The whole record, for the message of a failed check.
std::string AllRecords() {
  std::string all;
  for (const Record& record : tqkit::ReadRecords()) {
    for (const std::wstring& field : record) {
      all += Narrow(field) + " | ";
    }
    all += "\n";
  }
  return all;
}

// Waits until the program that wrote RECORD has ended, so that its window is gone.
void WaitForProgramEnd(const Record& record) {
  ASSERT_GE(record.size(), 2u);
  const tq::UniqueKernelHandle program(
      OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(record[1]))));
  if (program) {
    EXPECT_EQ(WaitForSingleObject(program.Get(), 15000), WAIT_OBJECT_0);
  }
}

// The menu's items as the test writes them down: the identifier, "-" for a separator.
std::vector<std::string> Ids(const std::vector<tqe2e::MenuItem>& items) {
  std::vector<std::string> ids;
  for (const tqe2e::MenuItem& item : items) {
    ids.push_back((item.type & MFT_SEPARATOR) != 0 ? "-" : std::to_string(item.id));
  }
  return ids;
}

// One running instance per test for the printer, with its icon in Wine's notification area; the
// log, the icons and the instances as the tray program's end-to-end fixture keeps them.
class MenuE2E : public tqe2e::TrayE2E {
 protected:
  static void SetUpTestSuite() {
    tqe2e::TrayE2E::SetUpTestSuite();
    tqtest::InstallKitPrinters({kPrinter});
    ASSERT_TRUE(tqtest::RunKitInstall(L"inkorder off"));
    // The launcher's window closes by itself; the tray program hands the variable on.
    SetEnvironmentVariableW(L"TQKIT_LAUNCHER_CLOSE_MS", L"300");
  }
  static void TearDownTestSuite() {
    tqtest::RemoveKitPrinters({kPrinter});
    tqe2e::TrayE2E::TearDownTestSuite();
  }

  void SetUp() override {
    tqe2e::TrayE2E::SetUp();
    tqtest::ClearRecords();
    instance_ = tqe2e::StartRunning(tqe2e::InstanceArguments(kPrinter));
    window_ = instance_.frame;
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(instance_.icon, nullptr) << "no icon of the instance in the tray";
  }

  // Every instance a test starts is closed by it, and ended when it does not close.
  void TearDown() override {
    tqe2e::EndInstance(instance_.process);
    tqe2e::TrayE2E::TearDown();
  }

  // Where a click on the instance's icon lands now: icons of others may have come or gone.
  POINT Icon() const { return tqe2e::CentreOf(instance_.icon); }

  // A right click on the icon, and the popup menu it opens, read back.
  bool OpenMenu(HWND& popup, std::vector<tqe2e::MenuItem>& items) {
    std::wstring error;
    const POINT icon = Icon();
    if (!tqe2e::ClickAt(icon.x, icon.y, tqe2e::MouseButton::kRight, 1, error)) {
      ADD_FAILURE() << Narrow(error);
      return false;
    }
    popup = tqe2e::WaitForPopupMenu(instance_.process.Id(), tqe2e::kStartTimeoutMs);
    if (popup == nullptr) {
      ADD_FAILURE() << "no popup menu";
      return false;
    }
    if (!tqe2e::ReadPopupMenu(popup, items, error)) {
      ADD_FAILURE() << Narrow(error);
      return false;
    }
    return true;
  }

  // The rows of the menu's items, found once by pointing at them.
  const std::vector<int>& Rows() {
    if (rows_.empty()) {
      HWND popup = nullptr;
      std::vector<tqe2e::MenuItem> items;
      std::wstring error;
      if (OpenMenu(popup, items)) {
        EXPECT_TRUE(tqe2e::MapMenuRows(popup, items.size(), rows_, error)) << Narrow(error);
        tqe2e::ClosePopupMenu(popup);
      }
    }
    return rows_;
  }

  // Opens the menu and clicks the item at POSITION.
  void ClickItem(std::size_t position) {
    const std::vector<int>& rows = Rows();
    ASSERT_LT(position, rows.size());
    ASSERT_GE(rows[position], 0) << "item " << position << " never highlights";
    HWND popup = nullptr;
    std::vector<tqe2e::MenuItem> items;
    ASSERT_TRUE(OpenMenu(popup, items));
    RECT rect = {};
    ASSERT_TRUE(GetWindowRect(popup, &rect));
    std::wstring error;
    ASSERT_TRUE(tqe2e::ClickAt((rect.left + rect.right) / 2, rows[position],
                               tqe2e::MouseButton::kLeft, 1, error))
        << Narrow(error);
  }

  tqe2e::RunningInstance instance_;
  HWND window_ = nullptr;
  std::vector<int> rows_;
};

// Menu positions of the kit printer's items, without the ink-order entry.
enum Position : std::size_t {
  kStatus = 0,
  kPreferences = 1,
  kGuide = 3,
  kInformation = 4,
  kUpdate = 6,
  kNozzleCheck = 7,
  kHeadCleaning = 9,
};

TEST_F(MenuE2E, RightClickShowsTheDriversMenuWithTheShield) {
  HWND popup = nullptr;
  std::vector<tqe2e::MenuItem> items;
  ASSERT_TRUE(OpenMenu(popup, items));
  const std::vector<std::string> wanted = {"900", "901", "-",   "920", "921", "-",  "923",
                                           "924", "-",   "925", "926", "927", "930"};
  EXPECT_EQ(Ids(items), wanted);
  ASSERT_EQ(items.size(), wanted.size());
  // Every item reads back with its text, the driver's entries too: what a screen reader says.
  const std::vector<std::wstring> texts = {kPrinter,
                                           L"Monitoring Preferences...",
                                           L"",
                                           L"Online Guide",
                                           L"Printer Information",
                                           L"",
                                           L"Driver Update",
                                           L"Nozzle Check",
                                           L"",
                                           L"Head Cleaning",
                                           L"Print Head Alignment",
                                           L"Automatic Head Cleaning",
                                           L"Printer Setup"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].text, texts[i]) << i;
  }
  EXPECT_NE(items[kStatus].state & MFS_DEFAULT, 0u) << "the printer's item is the bold default";
  EXPECT_EQ(items[kStatus].type & MFT_OWNERDRAW, 0u);
  for (std::size_t i = 3; i < items.size(); ++i) {
    if ((items[i].type & MFT_SEPARATOR) == 0) {
      EXPECT_NE(items[i].type & MFT_OWNERDRAW, 0u) << items[i].id;
      EXPECT_NE(items[i].data, 0u) << items[i].id;
    }
  }

  // The screenshot of the open menu: the pictures of 924 (Nozzle Check) as they are, and that of
  // 923 (Driver Update) under the shield, which covers it from 5 units in.
  const std::wstring png = std::wstring(tq::AsWide(tq::TempFolder())) + L"menu-e2e-open-menu.png";
  std::wstring error;
  ASSERT_TRUE(tqe2e::SaveScreenshot(png, error)) << Narrow(error);
  wchar_t keep[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"TQ_E2E_SCREENSHOT_DIR", keep, MAX_PATH) > 0) {
    std::string output;
    tqe2e::RunLinuxCommand(
        "cp " + tqe2e::ShellQuote(tqe2e::UnixPath(png)) + " " + tqe2e::ShellQuote(Narrow(keep)),
        10000, output, error);
  }
  RECT rect = {};
  ASSERT_TRUE(GetWindowRect(popup, &rect));
  tqe2e::Pixels screen;
  ASSERT_TRUE(tqe2e::ReadScreenshotPart(png, rect, screen, error)) << Narrow(error);
  DeleteFileW(png.c_str());
  tqe2e::ClosePopupMenu(popup);

  const std::wstring bitmaps = tqtest::InstalledDriverDirectory(kDriver) + L"\\TQBMP.DLL";
  tqe2e::Pixels update;
  tqe2e::Pixels nozzle;
  ASSERT_TRUE(tqe2e::BitmapPixels(bitmaps, 923, update));
  ASSERT_TRUE(tqe2e::BitmapPixels(bitmaps, 924, nozzle));
  // Where the picture shows outside the shield's corner; how many pixels differ under it there.
  struct Found {
    int places = 0;
    int differing = 0;
  };
  const auto find = [&screen](const tqe2e::Pixels& picture) {
    Found found;
    for (int top = 0; top + picture.height <= screen.height; ++top) {
      for (int left = 0; left + picture.width <= screen.width; ++left) {
        bool matches = true;
        int differing = 0;
        for (int y = 0; y < picture.height && matches; ++y) {
          for (int x = 0; x < picture.width; ++x) {
            const bool same = screen.At(left + x, top + y) == picture.At(x, y);
            if (x >= 5 && y >= 5) {
              differing += same ? 0 : 1;
            } else if (!same) {
              matches = false;
              break;
            }
          }
        }
        if (matches) {
          ++found.places;
          found.differing = differing;
        }
      }
    }
    return found;
  };
  const Found nozzleFound = find(nozzle);
  EXPECT_EQ(nozzleFound.places, 1);
  EXPECT_EQ(nozzleFound.differing, 0) << "no shield over an ordinary entry";
  const Found updateFound = find(update);
  EXPECT_EQ(updateFound.places, 1);
  EXPECT_GT(updateFound.differing, 20) << "the shield covers the update entry's picture";
}

// The keyboard alone: the menu opened as the shell opens it when the icon has the keyboard's focus
// and Enter is pressed (an icon of the first version gets the right button's down and up), then
// keys only: an entry's letter, an item's first letter, the arrow keys and Enter. Each choice is
// carried out as a click is. Under Wine's X display the keys go to the window under the pointer,
// which rests where the menu opens.
TEST_F(MenuE2E, KeyboardAloneReachesTheEntries) {
  const struct {
    const char* keys;
    const wchar_t* record;  // what the choice makes the kit record
    const wchar_t* file;    // the command file it records, when it has one
  } cases[] = {
      {"n", L"UtPrintNozzleTestPatternW", nullptr},  // Nozzle Check
      {"d", L"TQDRVUPD.EXE", nullptr},               // Driver Update
      // Online Guide, after the printer's two items.
      {"Down Down Down Return", L"TQCOMP.EXE",
       L"/GUIDE /PAGE=start\n/P \"TQ E2E Menu Printer\"\n/M \"KX-1000\"\n"
       L"/D \"TOLVA KX Sample Driver\"\n/O \"LPT1:\""},
      // Monitoring Preferences..., a text item, by its first letter.
      {"m", L"TQLAUNCH.EXE", L"/P19 \"TQ E2E Menu Printer\"\n/O5 \"LPT1:\"\n/M7 \"KX-1000\"\n/E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    tqtest::ClearRecords();
    std::wstring error;
    ASSERT_TRUE(tqe2e::MoveTo(240, 160, error)) << Narrow(error);
    const HWND popup = tqe2e::RightClickByCallback(window_, instance_.process.Id());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(tqe2e::PressKeys(c.keys, error)) << Narrow(error);
    const std::vector<Record> records = tqtest::WaitForRecords(c.record, 1);
    ASSERT_EQ(records.size(), 1u) << AllRecords();
    if (c.file != nullptr) {
      EXPECT_EQ(tqtest::RecordedFileBytes(records[0]), tqtest::Utf16FileBytes(c.file));
      WaitForProgramEnd(records[0]);
    }
    EXPECT_TRUE(tqe2e::WaitForPopupMenu(instance_.process.Id(), 0) == nullptr) << "the menu closed";
  }
}

// The double click and the printer's item give the launcher a status-window command file, the
// preferences item one for the preferences window, byte for byte.
TEST_F(MenuE2E, DoubleClickAndTheFirstItemsStartTheLauncher) {
  const std::wstring status = L"/P19 \"TQ E2E Menu Printer\"\n/O5 \"LPT1:\"\n/M7 \"KX-1000\"\n";
  std::wstring error;
  const POINT icon = Icon();
  ASSERT_TRUE(tqe2e::ClickAt(icon.x, icon.y, tqe2e::MouseButton::kLeft, 2, error)) << Narrow(error);
  std::vector<Record> launches = tqtest::WaitForRecords(L"TQLAUNCH.EXE", 1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(tqtest::RecordedFileBytes(launches[0]), tqtest::Utf16FileBytes(status));
  WaitForProgramEnd(launches[0]);

  ClickItem(kStatus);
  launches = tqtest::WaitForRecords(L"TQLAUNCH.EXE", 2);
  ASSERT_EQ(launches.size(), 2u) << AllRecords();
  EXPECT_EQ(tqtest::RecordedFileBytes(launches[1]), tqtest::Utf16FileBytes(status));
  WaitForProgramEnd(launches[1]);

  ClickItem(kPreferences);
  launches = tqtest::WaitForRecords(L"TQLAUNCH.EXE", 3);
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(tqtest::RecordedFileBytes(launches[2]), tqtest::Utf16FileBytes(status + L"/E"));
  // Each start had a command file of its own.
  EXPECT_NE(launches[0][3], launches[1][3]);
  EXPECT_NE(launches[1][3], launches[2][3]);
}

// Each kind of entry, clicked: a program with a command file, a program alone, the driver update
// through the shell, a utility function on the tray program's worker thread.
TEST_F(MenuE2E, EachEntryKindIsCarriedOut) {
  const std::wstring dir = tqtest::InstalledDriverDirectory(kDriver);
  ClickItem(kGuide);
  std::vector<Record> comp = tqtest::WaitForRecords(L"TQCOMP.EXE", 1);
  ASSERT_EQ(comp.size(), 1u);
  EXPECT_EQ(tqtest::RecordedFileBytes(comp[0]),
            tqtest::Utf16FileBytes(L"/GUIDE /PAGE=start\n/P \"TQ E2E Menu Printer\"\n"
                                   L"/M \"KX-1000\"\n/D \"TOLVA KX Sample Driver\"\n"
                                   L"/O \"LPT1:\""));

  ClickItem(kInformation);
  comp = tqtest::WaitForRecords(L"TQCOMP.EXE", 2);
  ASSERT_EQ(comp.size(), 2u);
  EXPECT_EQ(comp[1][2], L"\"" + dir + L"\\TQCOMP.EXE\"");

  ClickItem(kUpdate);
  const std::vector<Record> update = tqtest::WaitForRecords(L"TQDRVUPD.EXE", 1);
  ASSERT_EQ(update.size(), 1u);
  EXPECT_NE(update[0][2].find(L"/UPDATE /MODEL=KX"), std::wstring::npos) << Narrow(update[0][2]);

  ClickItem(kNozzleCheck);
  const std::vector<Record> nozzle = tqtest::WaitForRecords(L"UtPrintNozzleTestPatternW", 1);
  ASSERT_EQ(nozzle.size(), 1u);
  EXPECT_EQ(nozzle[0][1], std::to_wstring(instance_.process.Id()));
  EXPECT_EQ(nozzle[0][3], kPrinter);
}

// While a utility call is held, a second utility click does nothing, and closing the instance
// waits until the call has returned.
TEST_F(MenuE2E, HeldUtilityCallRefusesASecondAndDelaysTheEnd) {
  tqe2e::Process& process = instance_.process;
  const tqe2e::KitUtilityHold hold;
  ASSERT_TRUE(hold.Held());
  ClickItem(kNozzleCheck);
  const auto clicked = std::chrono::steady_clock::now();
  ASSERT_EQ(tqtest::WaitForRecords(L"UtilityHeld", 1).size(), 1u) << AllRecords();
  // From the click to the held call: what a second call would take to show.
  const long long callMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - clicked)
                               .count();

  ClickItem(kHeadCleaning);
  // The click reached the utility call, which refuses it while the first one runs.
  ASSERT_TRUE(tqtest::WaitUntil(tqe2e::kStartTimeoutMs, [&] {
    return tqe2e::CountLines(tqe2e::LogLinesOf(process), "CUtyCall::StartUtyCall") == 2;
  })) << "the second click did not reach the utility call";
  EXPECT_TRUE(tqe2e::NeverWithin(
      static_cast<unsigned long>(std::max(5000LL, 3 * callMs)), "a second utility call", [&] {
        return tqtest::RecordsOf(L"UtilityHeld").size() > 1 ||
               tqe2e::CountLines(tqe2e::LogLinesOf(process), "CUtyCall::UtyCallMain") > 1;
      }));
  EXPECT_TRUE(tqtest::RecordsOf(L"UtCleanHeadW").empty());

  PostMessageW(window_, WM_CLOSE, 0, 0);
  // The close takes the icon out of the tray at once and then waits for the call: the process
  // stays while the call is held; without the wait it would end at once.
  ASSERT_TRUE(tqe2e::WaitForLogLine(process, "CUtyCall::CheckUtyCall", tqe2e::kStartTimeoutMs));
  EXPECT_TRUE(tqe2e::HasLine(tqe2e::LogLinesOf(process), "CMainFrame::DestroyWindow"));
  EXPECT_FALSE(tqe2e::ShellHasIcon(window_)) << "the icon stays while the call is held";
  EXPECT_TRUE(tqe2e::NeverWithin(5000, "the end while the utility call is held",
                                 [&] { return !process.Running(); }));
  EXPECT_TRUE(tqtest::RecordsOf(L"UtilityReleased").empty());
  hold.Release();
  DWORD exitCode = 1;
  EXPECT_TRUE(process.WaitForExit(tqe2e::kEndTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(tqtest::RecordsOf(L"UtilityReleased").size(), 1u);
  EXPECT_TRUE(tqtest::RecordsOf(L"UtCleanHeadW").empty());
}

}  // namespace
