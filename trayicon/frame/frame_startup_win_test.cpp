// The frame's start-up over printers of the sample driver: its results, the icon record it gives
// the shell, the menu it loads, the settings it reads and writes, and the table it enters.
#include <windows.h>
#include <psapi.h>

#include "frame/main_frame_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "driver/monitoring_targets_win.h"
#include "instance_table_read_win.h"
#include "busy_notification_area_win.h"
#include "frame/instance_table.h"
#include "frame/instance_table_win.h"
#include "frame_fixture_win.h"
#include "kit_records_win.h"
#include "targets_locked_win.h"

namespace {

using tqtest::LogCapture;
using tqtest::MakeFrame;
using tqtest::W;

constexpr char16_t kPrinter[] = u"TQ Frame Start Printer";
constexpr char16_t kMaskedPrinter[] = u"TQ Frame Masked Printer";
// A printer that no test gives a target.
constexpr char16_t kUntargetedPrinter[] = u"TQ Frame Untargeted Printer";
// A printer of a driver whose files name no setup data, and so no profile.
constexpr wchar_t kBareDriver[] = L"TQ Frame Bare Driver";
constexpr char16_t kBarePrinter[] = u"TQ Frame Bare Printer";
// The longest name the tooltip holds (127 characters) and one more.
const std::u16string kLongestName = u"TQ Frame " + std::u16string(118, u'L');
// The prefix is 9 characters, so 9 + 118 = 127 still leaves szTip's 128 units room for the NUL,
// while 9 + 119 = 128 does not.
const std::u16string kTooLongName = u"TQ Frame " + std::u16string(119, u'X');

std::vector<std::wstring> Printers() {
  return {W(kPrinter), W(kMaskedPrinter), W(kUntargetedPrinter), W(kLongestName), W(kTooLongName)};
}

const wchar_t* const kTableName = tq::AsWide(tq::kDefaultMapFileName);

// Whether a resource or bitmap module of the sample driver is mapped into this process. They are
// mapped as image resources, which the loader's list of modules does not hold: the address space
// is asked instead.
bool KitModuleLoaded() {
  MEMORY_BASIC_INFORMATION region = {};
  for (const BYTE* address = nullptr;
       VirtualQuery(address, &region, sizeof region) == sizeof region;
       address = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize) {
    wchar_t mapped[MAX_PATH] = {};
    if ((region.Type != MEM_IMAGE && region.Type != MEM_MAPPED) ||
        GetMappedFileNameW(GetCurrentProcess(), region.BaseAddress, mapped, MAX_PATH) == 0) {
      continue;
    }
    const std::wstring path = mapped;
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    for (const wchar_t* module :
         {L"TQRESENG.DLL", L"TQRESDEU.DLL", L"TQRESJPN.DLL", L"TQBMP.DLL"}) {
      if (CompareStringOrdinal(name.c_str(), -1, module, -1, TRUE) == CSTR_EQUAL) {
        return true;
      }
    }
  }
  return false;
}

// A number of the target key; none when it cannot be read.
std::optional<DWORD> TargetNumber(std::u16string_view target, const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, W(target).c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

tqtest::InstanceTable ReadTable() {
  tqtest::InstanceTable table;
  EXPECT_TRUE(tqtest::ReadInstanceTable(kTableName, table));
  return table;
}

// The printers and drivers are made once for the whole suite and shared by its cases, while each
// case makes its own frames. TearDown runs after a case even when an ASSERT has cut it short.
class FrameStartUpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tqtest::InstallKitPrinters(Printers());
    ASSERT_TRUE(tqtest::RunKitInstall(L"mask \"" + W(kMaskedPrinter) + L"\" 1"));
    ASSERT_TRUE(tqtest::InstallTestDriver(kBareDriver, L"TQFRBARE", ""));
    // The driver has to be there before a printer can be added on it.
    ASSERT_TRUE(tqtest::AddTestPrinter(W(kBarePrinter), kBareDriver, L"LPT1:"));
  }
  static void TearDownTestSuite() {
    // Printer first, then driver: Windows does not remove a driver that a printer still uses.
    tqtest::DeleteTestPrinter(W(kBarePrinter));
    tqtest::RemoveTestDriver(kBareDriver);
    tqtest::RemoveKitPrinters(Printers());
  }
  void TearDown() override { tqtest::TakeQuit(); }
};

// The start-up's resource and bitmap modules give the menu, texts, icons and pictures without
// running any code of theirs (the kit's recording module stands for each in turn), and are gone
// from the process once released.
TEST(DriverModulesTest, ModulesRunNoCodeAndGoWhenReleased) {
  const std::u16string recorder = tq::AsU16(tqtest::KitLoadRecordFile(L"TQLOADREC.DLL").c_str());
  const std::u16string resources = tq::AsU16((tqtest::KitDir() + L"\\TQRESENG.DLL").c_str());
  const std::u16string bitmaps = tq::AsU16((tqtest::KitDir() + L"\\TQBMP.DLL").c_str());
  const struct {
    const char* what;
    std::u16string resources;
    std::u16string bitmaps;
  } cases[] = {
      {"resource module", recorder, bitmaps},
      {"bitmap module", resources, recorder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tqtest::ClearRecords();
    tq::DriverModules modules;
    ASSERT_TRUE(modules.LoadResources(c.resources));
    modules.LoadBitmaps(c.bitmaps);
    ASSERT_NE(modules.Pictures(), modules.Resources()) << "the bitmap module did not load";
    EXPECT_TRUE(KitModuleLoaded());
    const tq::UniqueMenu menu(LoadMenuW(modules.Resources(), MAKEINTRESOURCEW(801)));
    EXPECT_TRUE(menu);
    wchar_t text[260] = {};
    EXPECT_GT(LoadStringW(modules.Resources(), 925, text, 260), 0);
    const tq::UniqueIcon icon(static_cast<HICON>(LoadImageW(
        modules.Pictures(), MAKEINTRESOURCEW(702), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
    EXPECT_TRUE(icon);
    const tq::UniqueBitmap bitmap(LoadBitmapW(modules.Pictures(), MAKEINTRESOURCEW(924)));
    EXPECT_TRUE(bitmap);
    modules.Release();
    EXPECT_FALSE(KitModuleLoaded());
    EXPECT_TRUE(tqtest::RecordsOf(L"ModuleLoaded").empty());
  }
}

TEST_F(FrameStartUpTest, RunningFrameHasItsIconMenuTimersAndRecord) {
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(frame->StartUp(), 1);
  const HWND window = frame->Window();

  EXPECT_EQ(W(frame->Texts().m_szCaption.View()), L"TOLVA Kavex 3");
  EXPECT_EQ(W(frame->Texts().m_szMsgNoMemory.View()), L"Insufficient memory.");

  // The record the shell got.
  const NOTIFYICONDATAW& record = frame->TrayIcon().Record();
  EXPECT_EQ(record.cbSize, 968u);
  EXPECT_EQ(record.hWnd, window);
  EXPECT_EQ(record.uID, 0u);
  EXPECT_EQ(record.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(record.uCallbackMessage, 1124u);
  EXPECT_STREQ(record.szTip, L"TQ Frame Start Printer");
  for (int slot = 0; slot < tq::kTrayIconCount; ++slot) {
    const HICON icon = frame->TrayIcon().Icon(slot);
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap = {};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 16);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  EXPECT_EQ(record.hIcon, frame->TrayIcon().Icon(0));
  NOTIFYICONDATAW shown = record;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &shown));

  // Menu 801 of the resource module: the printer's own item first, bold, then the preferences.
  const HMENU popup = GetSubMenu(frame->Menu(), 0);
  ASSERT_NE(popup, nullptr);
  ASSERT_GE(GetMenuItemCount(popup), 2);
  wchar_t text[260] = {};
  MENUITEMINFOW item = {};
  item.cbSize = sizeof item;
  item.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
  item.dwTypeData = text;
  item.cch = 260;
  ASSERT_TRUE(GetMenuItemInfoW(popup, 0, TRUE, &item));
  EXPECT_EQ(item.wID, 900u);
  EXPECT_STREQ(text, L"TQ Frame Start Printer");
  EXPECT_EQ(item.fType, static_cast<UINT>(MFT_STRING));
  EXPECT_NE(item.fState & MFS_DEFAULT, 0u);
  EXPECT_EQ(GetMenuItemID(popup, 1), 901u);

  // The driver's modules are released; the settings came from the new target key.
  EXPECT_FALSE(KitModuleLoaded());
  EXPECT_FALSE(frame->TargetKey().empty());
  tq::Text260 target;
  EXPECT_EQ(FindTargetKey(kPrinter, false, target), 0);
  EXPECT_EQ(target.View(), frame->TargetKey());
  EXPECT_EQ(frame->PrnTimer(), TIMER_PRINTER_CHECK);
  EXPECT_EQ(frame->PrnTimerElapse(), 5000u);
  EXPECT_EQ(frame->MaskTimer(), TIMER_MASK_CHECK);

  // Its window is in the shared table.
  const tqtest::InstanceTable table = ReadTable();
  bool entered = false;
  for (const tqtest::TableRecord& r : table.records) {
    entered = entered || (r.name == L"TQ Frame Start Printer" &&
                          r.windows[2] == tq::MapValueFromWindow(window));
  }
  EXPECT_TRUE(entered);
  frame->DestroyWindow();
}

// The second frame differs only in the case of the printer's name, so this also shows that the
// table compares names without regard to case. The running frame gets one message per start:
// WM_TRAYREFRESH for a plain start, WM_CLOSE for a removal.
TEST_F(FrameStartUpTest, SecondStartRefreshesOrClosesTheRunningOne) {
  auto running = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(running->StartUp(), 1);
  const HWND window = running->Window();

  for (int remove : {0, 1}) {
    SCOPED_TRACE(remove);
    auto second = MakeFrame(u"tq frame START printer", u"LPT1:");
    second->SetStartSwitches(remove != 0, false);
    EXPECT_EQ(second->StartUp(), 0);
    EXPECT_EQ(second->MapFile(), nullptr);
    EXPECT_EQ(second->TrayIcon().Record().hWnd, nullptr) << "no second icon";
    // The messages are posted, not sent, so they wait in this thread's queue. Taking them out here
    // keeps the running frame from acting on WM_CLOSE.
    EXPECT_EQ(tqtest::TakePosted(window, WM_TRAYREFRESH), remove == 0 ? 1 : 0);
    EXPECT_EQ(tqtest::TakePosted(window, WM_CLOSE), remove == 0 ? 0 : 1);
  }
  running->DestroyWindow();

  // A removal with no instance running takes the record and releases it again.
  auto remover = MakeFrame(kPrinter, u"LPT1:");
  remover->SetStartSwitches(true, false);
  EXPECT_EQ(remover->StartUp(), 0);
  EXPECT_EQ(remover->MapFile(), nullptr);
  EXPECT_EQ(remover->TrayIcon().Record().hWnd, nullptr);
}

TEST_F(FrameStartUpTest, FailuresForGoodAndQuietEnds) {
  struct Case {
    const char* what;
    std::u16string printer;
    std::u16string driver;
    int result;
  };
  const Case cases[] = {
      {"masked printer", kMaskedPrinter, u"TOLVA KX Sample Driver", -1},
      {"printer that does not open", u"TQ Frame No Such Printer", u"TOLVA KX Sample Driver", -1},
      // A driver profile not found may be a driver being upgraded: the next start tries again.
      {"no driver profile", kBarePrinter, u"TQ Frame Bare Driver", 0},
      {"the longest tooltip", kLongestName, u"TOLVA KX Sample Driver", 1},
      // A name too long for the tooltip is cut, never a reason to show no icon.
      {"a name too long for the tooltip", kTooLongName, u"TOLVA KX Sample Driver", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    auto frame = MakeFrame(c.printer, u"LPT1:", u"KX-1000", c.driver);
    EXPECT_EQ(frame->StartUp(), c.result);
    EXPECT_EQ(log.Has("Kvx is invalid."),
              c.printer == kMaskedPrinter || c.printer == u"TQ Frame No Such Printer");
    EXPECT_EQ(frame->TrayIcon().Record().hWnd != nullptr, c.result == 1);
    if (c.result == 1) {
      const std::u16string tip =
          c.printer.size() <= 127 ? c.printer : c.printer.substr(0, 124) + u"...";
      EXPECT_EQ(std::wstring(frame->TrayIcon().Record().szTip), W(tip));
    }
    frame->DestroyWindow();
  }
}

// A target made while the printer module was away has no "TrayIconEnable": the start-up has the
// module fill in its defaults, and runs.
TEST_F(FrameStartUpTest, TargetWithoutItsDefaultsGetsThem) {
  auto first = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(first->StartUp(), 1);
  const std::u16string target(first->TargetKey());
  first->DestroyWindow();
  ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, W(target).c_str(), L"TrayIconEnable"),
            ERROR_SUCCESS);
  tqtest::ClearRecords();

  auto frame = MakeFrame(kPrinter, u"LPT1:");
  EXPECT_EQ(frame->StartUp(), 1);
  EXPECT_EQ(tqtest::RecordsOf(L"PrSetRegDefaultValue").size(), 1u);
  EXPECT_EQ(TargetNumber(target, L"TrayIconEnable"), 1u);
  frame->DestroyWindow();
}

// A printer whose target can be neither found nor made has no settings to read (the user's root
// key is not its target): the start-up ends quietly, and the next start tries again.
TEST_F(FrameStartUpTest, NoTargetEndsQuietly) {
  const tqtest::TargetsLocked locked;
  ASSERT_TRUE(locked.Locked());
  tq::Text260 made;
  ASSERT_NE(CreateTargetKey(u"TQ Frame Locked Out", false, made), 0)
      << "the system lets the target be made after all";
  LogCapture log;
  auto frame = MakeFrame(kUntargetedPrinter, u"LPT1:");
  EXPECT_EQ(frame->StartUp(), 0);
  EXPECT_TRUE(log.Has("CMainFrame::StartUp : ends : no monitoring target"));
  frame->DestroyWindow();
}

// The icon refused at the start-up: the instance runs all the same, and its icon comes when the
// notification area is there, whether it says so ("TaskbarCreated") or the icon is offered again.
TEST_F(FrameStartUpTest, IconRefusedAtTheStartComesLater) {
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "TaskbarCreated" : "offered again");
    tqtest::BusyNotificationArea busy;
    ASSERT_TRUE(busy.InFront());
    auto frame = MakeFrame(kPrinter, u"LPT1:");
    ASSERT_EQ(frame->StartUp(), 1);
    EXPECT_TRUE(frame->TrayIcon().Added());
    EXPECT_FALSE(frame->TrayIcon().Shown());
    EXPECT_EQ(frame->IconAddTimer(), TIMER_ICON_ADD);
    NOTIFYICONDATAW record = frame->TrayIcon().Record();
    busy.Go();
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &record)) << "the shell has no icon yet";
    if (announced) {
      SendMessageW(frame->Window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    } else {
      // The first offer comes after a second.
      const DWORD until = GetTickCount() + 10000;
      MSG msg;
      while (!frame->TrayIcon().Shown() && GetTickCount() < until) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          DispatchMessageW(&msg);
        } else {
          Sleep(20);
        }
      }
    }
    EXPECT_TRUE(frame->TrayIcon().Shown());
    EXPECT_EQ(frame->IconAddTimer(), 0u);
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &record)) << "the shell holds the icon";
    frame->DestroyWindow();
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &record)) << "the icon went with the frame";
  }
}

// The setup-data question, noting every question asked while the table's lock of our instances
// is held by the asking thread (seen from another thread, to which a mutex held elsewhere is not
// free).
class LockWatchingQuestion final : public tq::SetupDataQuestion {
 public:
  std::u16string GetValueByPrinter(std::u16string_view printerName, std::u16string_view keyPath,
                                   std::u16string_view valueName) const override {
    Note(valueName);
    return inner_.GetValueByPrinter(printerName, keyPath, valueName);
  }
  std::u16string GetValueByDriver(std::u16string_view driverName, std::u16string_view keyPath,
                                  std::u16string_view valueName) const override {
    Note(valueName);
    return inner_.GetValueByDriver(driverName, keyPath, valueName);
  }
  mutable std::vector<std::string> askedUnderLock;

 private:
  void Note(std::u16string_view valueName) const {
    bool held = false;
    std::thread probe([&] {
      const tq::UniqueKernelHandle lock(
          OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, L"TQTrayTableLock_KvxV5MapFile_Ink"));
      if (lock) {
        const DWORD wait = WaitForSingleObject(lock.Get(), 0);
        held = wait == WAIT_TIMEOUT;
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
          ReleaseMutex(lock.Get());
        }
      }
    });
    probe.join();
    if (held) {
      askedUnderLock.push_back(tqtest::U8(valueName));
    }
  }
  const tq::SetupDataQuestion& inner_ = tqtest::RealProfileSources().setupData;
};

// Nothing under the table's lock asks the spooler or the setup data: a slow spooler would keep the
// other starts of our instances waiting on it.
TEST_F(FrameStartUpTest, NothingIsAskedUnderTheTablesLock) {
  const LockWatchingQuestion question;
  const tq::ProfileSources sources{question, tqtest::RealProfileSources().files};
  CMainFrame frame(tq::FrameServices{sources, nullptr});
  ASSERT_EQ(frame.Create(tq::kFrameClassName, tq::kFrameTitle, tq::kFrameStyle,
                         GetModuleHandleW(nullptr)),
            1);
  ASSERT_EQ(frame.SetPrinter(kPrinter, u"LPT1:", u"KX-1000", u"TOLVA KX Sample Driver"), 1);
  EXPECT_EQ(frame.StartUp(), 1);
  EXPECT_TRUE(question.askedUnderLock.empty()) << testing::PrintToString(question.askedUnderLock);
  frame.DestroyWindow();
}

TEST_F(FrameStartUpTest, WithoutWindowNothingStarts) {
  CMainFrame frame(tq::FrameServices{tqtest::RealProfileSources(), nullptr});
  ASSERT_EQ(frame.SetPrinter(kPrinter, u"", u"", u""), 1);
  EXPECT_EQ(frame.StartUp(), 0);
  EXPECT_EQ(frame.MapFile(), nullptr);
  tqtest::InstanceTable table;
  EXPECT_FALSE(tqtest::ReadInstanceTable(kTableName, table)) << "no table was made";
}

TEST_F(FrameStartUpTest, IconSettingsOfTheTargetKey) {
  struct Case {
    DWORD selected;
    int icon;
  };
  // A selection outside the three icons shows the first.
  const Case cases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {0xFFFFFFFF, 0}};
  auto first = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(first->StartUp(), 1);
  const std::u16string target(first->TargetKey());
  first->DestroyWindow();
  first.reset();
  const tqtest::TargetNumberReset reset(target, L"TrayIconSelected", 0);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    ASSERT_TRUE(tqtest::SetTargetNumber(target, L"TrayIconSelected", c.selected));
    auto frame = MakeFrame(kPrinter, u"LPT1:");
    ASSERT_EQ(frame->StartUp(), 1);
    EXPECT_EQ(frame->IconSel(), static_cast<std::int32_t>(c.selected));
    EXPECT_EQ(frame->TrayIcon().Record().hIcon, frame->TrayIcon().Icon(c.icon));
    frame->DestroyWindow();
  }

  // The refresh a second start asks for reads the selection again and changes the picture.
  ASSERT_TRUE(tqtest::SetTargetNumber(target, L"TrayIconSelected", 0));
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(frame->StartUp(), 1);
  ASSERT_TRUE(tqtest::SetTargetNumber(target, L"TrayIconSelected", 2));
  EXPECT_EQ(SendMessageW(frame->Window(), WM_TRAYREFRESH, 0, 0), 1);
  EXPECT_EQ(frame->IconSel(), 2);
  EXPECT_EQ(frame->TrayIcon().Record().hIcon, frame->TrayIcon().Icon(2));
  NOTIFYICONDATAW shown = frame->TrayIcon().Record();
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &shown));
  frame->DestroyWindow();
}

TEST_F(FrameStartUpTest, IconSwitchedOffEndsForGoodAndDisableIconRegSwitchesItOff) {
  auto first = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(first->StartUp(), 1);
  const std::u16string target(first->TargetKey());
  first->DestroyWindow();
  const tqtest::TargetNumberReset reset(target, L"TrayIconEnable", 1);
  EXPECT_EQ(first->DisableIconReg(), 1);
  EXPECT_EQ(TargetNumber(target, L"TrayIconEnable"), 0u);

  auto frame = MakeFrame(kPrinter, u"LPT1:");
  EXPECT_EQ(frame->StartUp(), -1);
  EXPECT_EQ(frame->TrayIcon().Record().hWnd, nullptr);
  frame->DestroyWindow();

  // A printer without a target key has nothing to switch off.
  auto unknown = MakeFrame(u"TQ Frame No Target", u"LPT1:");
  EXPECT_EQ(unknown->DisableIconReg(), 0);
}

// The message shows the text the start-up fixed.
TEST_F(FrameStartUpTest, MissingResourceModuleIsShownAndEndsForGood) {
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(frame->StartUp(), 1);
  tq::DriverModules modules;
  tqtest::BoxCloser box;
  EXPECT_EQ(frame->LoadResDll(u"C:\\TQ Frame\\NOSUCH.DLL", modules), 0);
  box.Join();
  EXPECT_EQ(box.caption, L"TOLVA Kavex 3");
  EXPECT_EQ(box.text, L"Could not find specified file.");
  EXPECT_EQ(modules.Resources(), nullptr);
  frame->DestroyWindow();
}

TEST_F(FrameStartUpTest, FullTableIsShownAndLeftAsItWas) {
  auto holder = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(holder->StartUp(), 1);
  {
    // Other programs fill the table up to its last record.
    tq::UniqueKernelHandle mapping(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kTableName));
    ASSERT_TRUE(mapping);
    tq::UniqueMappingView view(
        MapViewOfFile(mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, tq::MAP_TABLE_SIZE));
    ASSERT_TRUE(view);
    std::span<std::uint8_t> bytes(static_cast<std::uint8_t*>(view.Get()), tq::MAP_TABLE_SIZE);
    for (int k = 1; k < tq::MAP_RECORD_COUNT - 1; ++k) {
      ASSERT_TRUE(tq::WriteMapName(bytes, k, u"Other " + tq::ToDecimal(k)));
    }
    tq::WriteMapFirstUnit(bytes, tq::MAP_RECORD_COUNT - 1, tq::MAP_END_MARK);
  }
  const tqtest::InstanceTable before = ReadTable();

  auto frame = MakeFrame(kMaskedPrinter, u"LPT1:");
  tqtest::BoxCloser box;
  EXPECT_EQ(frame->StartUp(), 0);
  box.Join();
  EXPECT_EQ(box.caption, L"TOLVA Kavex 3");
  EXPECT_EQ(box.text, L"Insufficient memory.");
  EXPECT_EQ(frame->MapFile(), nullptr);
  const tqtest::InstanceTable after = ReadTable();
  EXPECT_EQ(after.endMark, before.endMark);
  ASSERT_EQ(after.records.size(), before.records.size());
  for (std::size_t i = 0; i < after.records.size(); ++i) {
    EXPECT_EQ(after.records[i].name, before.records[i].name);
    EXPECT_EQ(after.records[i].windows, before.records[i].windows);
  }
  holder->DestroyWindow();
}

}  // namespace
