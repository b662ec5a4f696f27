// Starts for a printer whose driver package is damaged: a module missing from the driver's folder,
// the setup-data file, the profile or a command file of random or cut bytes. The instance must not
// crash or hang, and ends or runs as it does for that damage.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kit_records_win.h"
#include "reliability_e2e_win.h"

namespace tqe2e {
namespace {

using tqtest::WaitUntil;
using Clock = std::chrono::steady_clock;

constexpr wchar_t kCaption[] = L"TOLVA Kavex 3";
constexpr wchar_t kNoFile[] = L"Could not find specified file.";
constexpr UINT kNozzleCheck = 924;

std::string RandomBytes(unsigned seed, std::size_t size) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(byte(generator));
  }
  return bytes;
}

// TEXT (one byte a character) as UTF-16 LE with a byte-order mark, as an editor saves it.
std::string Utf16WithMark(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// Cuts UTF-16 LE BYTES half-way through the code unit CHARS units after the first MARKER, so that
// the file ends inside a character.
std::string CutInside(const std::string& bytes, const std::string& marker, std::size_t chars) {
  const std::string wide = Utf16WithMark(marker).substr(2);
  const std::size_t at = bytes.find(wide);
  EXPECT_NE(at, std::string::npos) << marker;
  return bytes.substr(0, at == std::string::npos ? 0 : at + 2 * chars + 1);
}

// A case of damaged bytes and the outcome it must have.
struct DamageCase {
  std::string name;
  std::string bytes;
  Outcome expected;
};

std::vector<DamageCase> RandomCases(Outcome expected) {
  struct Size {
    unsigned seed;
    std::size_t size;
  };
  // Fixed seeds, so that a failure repeats.
  static constexpr Size kSizes[] = {{1, 0},    {2, 1},     {3, 7},     {4, 512},
                                    {5, 4096}, {6, 20000}, {7, 65536}, {8, 30001}};
  std::vector<DamageCase> cases;
  for (const Size& size : kSizes) {
    cases.push_back(
        {"seed " + std::to_string(size.seed) + ", " + std::to_string(size.size) + " bytes",
         RandomBytes(size.seed, size.size), expected});
  }
  return cases;
}

class BrokenDriverE2E : public tqe2e::TrayE2E {
 protected:
  void TearDown() override { EndInstance(instance_); }

  // Starts the printer's instance with ARGUMENTS and follows it; a running one stays in
  // instance_.
  Observed Start(const std::wstring& arguments) {
    instance_ = StartTray(arguments);
    EXPECT_TRUE(instance_);
    return Observe(instance_);
  }

  // The items of FRAME's popup menu, opened as a right click on the icon does and closed again.
  static std::vector<tqe2e::MenuItem> MenuItemsOf(HWND frame) {
    HWND popup = nullptr;
    std::vector<tqe2e::MenuItem> items;
    std::wstring error;
    EXPECT_TRUE(
        tqe2e::OpenPopupMenu(frame, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN, 20000, popup, items, error))
        << Narrow(error);
    tqe2e::ClosePopupMenu(popup);
    return items;
  }

  // A start for the printer with nothing damaged runs, which also gives it its monitoring-target
  // key with the icon wanted.
  void StartIntact() {
    const Observed seen = Start(L"/P " + Quoted(printer_.Name()));
    ASSERT_EQ(seen.outcome, Outcome::kRunning) << NameOf(seen.outcome) << " " << seen.detail;
    ASSERT_TRUE(EndInstance(instance_));
    ASSERT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, tqe2e::kStartTimeoutMs));
  }

  // Runs each case through WRITE and START, checks its outcome and prints the figure.
  template <typename Write>
  void RunCases(const char* what, const std::vector<DamageCase>& cases, Write write,
                const std::wstring& arguments) {
    std::map<std::string, int> counts;
    const Clock::time_point begun = Clock::now();
    for (const DamageCase& damage : cases) {
      SCOPED_TRACE(damage.name);
      ASSERT_TRUE(write(damage.bytes));
      const Observed seen = Start(arguments);
      ++counts[NameOf(seen.outcome)];
      EXPECT_EQ(seen.outcome, damage.expected) << NameOf(seen.outcome) << " (" << seen.detail
                                               << "), start-up result " << seen.startUpResult;
      if (damage.expected == Outcome::kEndedAfterBox) {
        EXPECT_EQ(seen.caption, kCaption);
        EXPECT_EQ(seen.text, kNoFile);
      }
      // Only the failure the user is shown ends for good; a quiet end keeps the autostart.
      if (seen.outcome == Outcome::kEndedQuietly) {
        EXPECT_EQ(seen.startUpResult, 0);
      }
      if (seen.outcome == Outcome::kEndedAfterBox) {
        EXPECT_EQ(seen.startUpResult, -1);
      }
      EndInstance(instance_);
      EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_, tqe2e::kStartTimeoutMs));
      // A start-up that failed for good switched the icon off; the next case wants it on.
      SetTargetNumber(printer_.Name(), L"TrayIconEnable", 1);
    }
    std::string outcomes;
    for (const auto& [outcome, count] : counts) {
      outcomes += (outcomes.empty() ? "" : ", ") + std::to_string(count) + " " + outcome;
    }
    std::printf("[figure] %s: %zu cases in %lld ms: %s\n", what, cases.size(),
                MillisecondsSince(begun), outcomes.c_str());
    std::fflush(stdout);
  }

  KitPrinter printer_{L"TQ Rel Broken"};
  tqe2e::Process instance_;
};

// Without any resource module the start-up shows that a file is missing and fails for good: the
// autostart goes and the icon is switched off.
TEST_F(BrokenDriverE2E, NoResourceModuleShowsTheMessageAndRemovesTheAutostart) {
  DriverFile eng(L"TQRESENG.DLL");
  DriverFile deu(L"TQRESDEU.DLL");
  DriverFile jpn(L"TQRESJPN.DLL");
  ASSERT_TRUE(eng.Remove() && deu.Remove() && jpn.Remove());
  ASSERT_TRUE(printer_.WriteAutostart());
  const std::wstring commandFile = printer_.RunValueFile();
  ASSERT_TRUE(FileExists(commandFile));

  const Clock::time_point started = Clock::now();
  instance_ = printer_.StartFromRunValue();
  const Observed seen = Observe(instance_);
  std::printf("[figure] no resource module: %s, %lld ms after the start\n", NameOf(seen.outcome),
              MillisecondsSince(started));
  std::fflush(stdout);
  ASSERT_EQ(seen.outcome, Outcome::kEndedAfterBox) << seen.detail;
  EXPECT_EQ(seen.caption, kCaption);
  EXPECT_EQ(seen.text, kNoFile);
  EXPECT_EQ(seen.startUpResult, -1);
  std::wstring runValue;
  EXPECT_FALSE(ReadRunValue(printer_.Name(), runValue)) << Narrow(runValue);
  EXPECT_FALSE(FileExists(commandFile));
  DWORD enable = 1;
  EXPECT_TRUE(ReadTargetNumber(printer_.Name(), L"TrayIconEnable", enable));
  EXPECT_EQ(enable, 0u);
  EXPECT_EQ(tqe2e::TrayIconWindows().size(), baseIcons_);
}

// Without the English module the menu comes from the next language whose module is there.
TEST_F(BrokenDriverE2E, MissingEnglishModuleTakesTheNextLanguage) {
  DriverFile eng(L"TQRESENG.DLL");
  ASSERT_TRUE(eng.Remove());
  const Observed seen = Start(L"/P " + Quoted(printer_.Name()));
  ASSERT_EQ(seen.outcome, Outcome::kRunning) << NameOf(seen.outcome) << " " << seen.detail;
  const HWND frame = FrameOf(instance_.Id());
  ASSERT_NE(frame, nullptr);

  const std::vector<tqe2e::MenuItem> items = MenuItemsOf(frame);
  ASSERT_FALSE(items.empty());
  std::wstring preferences;
  for (const tqe2e::MenuItem& item : items) {
    if (item.id == 901) {
      preferences = item.text;
    }
  }
  std::printf("[figure] English module missing, user language 0x%04X: item 901 reads \"%s\"\n",
              GetUserDefaultLangID(), Narrow(preferences).c_str());
  std::fflush(stdout);
  EXPECT_EQ(preferences, L"\u00DCberwachungseinstellungen...");
}

// Without the bitmap module the resource module serves instead: the instance runs with its icon
// and its menu.
TEST_F(BrokenDriverE2E, MissingBitmapModuleStillShowsTheIconAndMenu) {
  DriverFile bitmaps(L"TQBMP.DLL");
  ASSERT_TRUE(bitmaps.Remove());
  const Clock::time_point started = Clock::now();
  const Observed seen = Start(L"/P " + Quoted(printer_.Name()));
  ASSERT_EQ(seen.outcome, Outcome::kRunning) << NameOf(seen.outcome) << " " << seen.detail;
  const HWND frame = FrameOf(instance_.Id());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(tqe2e::WaitForTrayIconCount(baseIcons_ + 1, tqe2e::kStartTimeoutMs));
  std::printf("[figure] bitmap module missing: icon shown %lld ms after the start\n",
              MillisecondsSince(started));
  std::fflush(stdout);
  EXPECT_TRUE(tqe2e::ShellHasIcon(frame));

  const std::vector<tqe2e::MenuItem> items = MenuItemsOf(frame);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].id, 900u);
  EXPECT_EQ(items[0].text, printer_.Name());
}

// Without the utility module a maintenance entry stays in the menu and its call does nothing; the
// per-printer semaphore is given back each time, so the next call is taken, and the instance
// closes without waiting.
TEST_F(BrokenDriverE2E, MissingUtilityModuleMakesItsEntriesDoNothing) {
  DriverFile utility(L"TQUTIL.DLL");
  ASSERT_TRUE(utility.Remove());
  tqtest::ClearRecords();
  const Observed seen = Start(L"/P " + Quoted(printer_.Name()));
  ASSERT_EQ(seen.outcome, Outcome::kRunning) << NameOf(seen.outcome) << " " << seen.detail;
  const HWND frame = FrameOf(instance_.Id());
  ASSERT_NE(frame, nullptr);

  const std::vector<tqe2e::MenuItem> items = MenuItemsOf(frame);
  ASSERT_FALSE(items.empty());
  bool listed = false;
  for (const tqe2e::MenuItem& item : items) {
    listed = listed || item.id == kNozzleCheck;
  }
  EXPECT_TRUE(listed) << "the nozzle check entry is in the menu";

  const Clock::time_point started = Clock::now();
  for (std::size_t call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    ASSERT_TRUE(PostMessageW(frame, WM_COMMAND, kNozzleCheck, 0));
    EXPECT_TRUE(tqtest::WaitUntil(
        20000, [&] { return CountLines(LogLinesOf(instance_), "CUtyCall::UtyCallMain") >= call; }));
    // The worker gives the semaphore back after its failed load.
    const tq::UniqueKernelHandle semaphore(
        OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, printer_.Name().c_str()));
    ASSERT_TRUE(semaphore);
    ASSERT_EQ(WaitForSingleObject(semaphore.Get(), 20000), WAIT_OBJECT_0);
    ReleaseSemaphore(semaphore.Get(), 1, nullptr);
  }
  std::printf("[figure] utility module missing: 2 calls ended in %lld ms\n",
              MillisecondsSince(started));
  std::fflush(stdout);
  EXPECT_TRUE(tqtest::RecordsOf(L"UtPrintNozzleTestPatternW").empty());
  tqtest::MessageBoxText box;
  EXPECT_FALSE(tqtest::WaitForMessageBox(instance_.Id(), 0, box)) << Narrow(box.text);

  ASSERT_TRUE(PostMessageW(frame, WM_CLOSE, 0, 0));
  DWORD exitCode = 1;
  EXPECT_TRUE(instance_.WaitForExit(tqe2e::kEndTimeoutMs, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

// Without the add-on module the start-up ends before any window; nothing of the autostart is
// touched.
TEST_F(BrokenDriverE2E, MissingAddOnEndsTheStartUpBeforeAnyWindow) {
  DriverFile addOn(L"TQADDON1.DLL");
  ASSERT_TRUE(addOn.Remove());
  ASSERT_TRUE(printer_.WriteAutostart());
  const Clock::time_point started = Clock::now();
  instance_ = printer_.StartFromRunValue();
  const Observed seen = Observe(instance_);
  std::printf("[figure] add-on missing: %s after %lld ms\n", NameOf(seen.outcome),
              MillisecondsSince(started));
  std::fflush(stdout);
  ASSERT_EQ(seen.outcome, Outcome::kEndedBeforeFrame) << seen.detail;
  const std::vector<std::string> lines = LogLinesOf(instance_);
  EXPECT_TRUE(HasLine(lines, "CAddOn::LoadAddOn"));
  EXPECT_FALSE(HasLine(lines, "cmdInfo.m_szPrinterName : " + Narrow(printer_.Name())));
  std::wstring runValue;
  EXPECT_TRUE(ReadRunValue(printer_.Name(), runValue));
  EXPECT_EQ(tqe2e::TrayIconWindows().size(), baseIcons_);
}

// A setup-data file that answers nothing leaves the instance without a driver profile: it ends
// quietly, its autostart kept for a start with the file mended. A copy saved as UTF-16 is read
// for its ASCII lines, so one cut after the profile's line still starts.
TEST_F(BrokenDriverE2E, SetupDataOfRandomBytesEndsWithoutProfile) {
  ASSERT_NO_FATAL_FAILURE(StartIntact());
  DriverFile setupData(L"TQKXSETUP.INF");
  std::vector<DamageCase> cases = RandomCases(Outcome::kEndedQuietly);
  const std::string wide = Utf16WithMark(setupData.Original());
  cases.push_back({"UTF-16 copy cut inside the profile's line",
                   CutInside(wide, "REGENTER=DrvKey,\"Profile\"", 20), Outcome::kEndedQuietly});
  cases.push_back({"UTF-16 copy cut inside the menu entries",
                   CutInside(wide, "REGENTER=MenuKey,\"924\"", 20), Outcome::kRunning});
  // The model is given, so that the start-up gets as far as the profile.
  RunCases(
      "setup-data file of random bytes", cases,
      [&](const std::string& bytes) { return setupData.Overwrite(bytes); },
      L"/P " + Quoted(printer_.Name()) + L" /M \"KX-1000\"");
}

// A profile that names no language's resource module: the start-up cannot load one, says so and
// ends for good.
TEST_F(BrokenDriverE2E, ProfileOfRandomBytesShowsTheMissingFile) {
  ASSERT_NO_FATAL_FAILURE(StartIntact());
  DriverFile profile(L"TQKXPROF.DAT");
  std::vector<DamageCase> cases = RandomCases(Outcome::kEndedAfterBox);
  const std::string original = profile.Original();
  ASSERT_FALSE(original.empty());
  // Cut inside the language list, before the sections that name the modules.
  cases.push_back({"UTF-16 copy cut in the language list",
                   CutInside(Utf16WithMark(original), "JPN=", 5), Outcome::kEndedAfterBox});
  RunCases(
      "profile of random bytes", cases,
      [&](const std::string& bytes) { return profile.Overwrite(bytes); },
      L"/P " + Quoted(printer_.Name()));
}

// A command file named with /FU as a Run value names it: random bytes name no printer, so the
// start-up ends before the frame; a file cut after the printer's name still starts it, the rest
// taken from the spooler and the setup data.
TEST_F(BrokenDriverE2E, CommandFileOfRandomBytesEndsTheStartUp) {
  ASSERT_TRUE(printer_.WriteAutostart());
  const std::wstring written = printer_.RunValueFile();
  std::string original;
  ASSERT_TRUE(ReadBytes(written, original));
  ASSERT_FALSE(original.empty());
  std::wstring runValue;
  ASSERT_TRUE(ReadRunValue(printer_.Name(), runValue));
  // Only the file is under test: the value would be removed by a start-up that fails for good.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, tqe2e::kRunKey, printer_.Name().c_str());
  DeleteFileW(written.c_str());

  std::vector<DamageCase> cases = RandomCases(Outcome::kEndedBeforeFrame);
  cases.push_back({"written file cut inside the printer's name", CutInside(original, "/P", 6),
                   Outcome::kEndedBeforeFrame});
  cases.push_back({"written file cut inside the driver's name", CutInside(original, "/D", 8),
                   Outcome::kRunning});

  const std::wstring path = tqtest::TempDirectory() + L"TQCrel.tmp";
  RunCases(
      "command file of random bytes", cases,
      [&](const std::string& bytes) { return tqtest::WriteFileBytes(path, bytes); },
      L"/FU " + Quoted(path) + L" /EF \"HKCU\"");
  DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace tqe2e
