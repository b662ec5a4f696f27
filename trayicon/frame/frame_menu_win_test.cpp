// The popup menu a kit printer's frame builds, and the drawing of its owner-drawn items.
#include <windows.h>

#include "frame/main_frame_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/file_bytes.h"
#include "base/unique_handle_win.h"
#include "canvas_win.h"
#include "counting_sources.h"
#include "driver/profile_locations.h"
#include "frame_fixture_win.h"

namespace {

using tqtest::Canvas;
using tqtest::LogCapture;
using tqtest::MakeFrame;

constexpr char16_t kPrinter[] = u"TQ Frame Menu Printer";
constexpr char16_t kDriver[] = u"TOLVA KX Sample Driver";
// The ink-order key of the sample driver, which "kitinstall inkorder" writes under
// HKEY_LOCAL_MACHINE.
constexpr wchar_t kInkOrderKey[] = L"Software\\TOLVA\\TOLVA KX Sample Driver IO_URL";

// An item as the test writes it down: its identifier, "-" for a separator.
std::vector<std::string> ItemsOf(HMENU popup) {
  std::vector<std::string> items;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE;
    EXPECT_TRUE(GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &info));
    items.push_back((info.fType & MFT_SEPARATOR) != 0 ? "-" : std::to_string(info.wID));
  }
  return items;
}

class FrameMenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tqtest::InstallKitPrinters({tqtest::W(kPrinter)}); }
  static void TearDownTestSuite() {
    tqtest::RunKitInstall(L"inkorder off");
    tqtest::RemoveKitPrinters({tqtest::W(kPrinter)});
  }
  void TearDown() override { tqtest::TakeQuit(); }
};

// The sample driver's entries in order, its separators "3,5" counted over the entries shown, and
// the ink-order entry 922 only while its URL key exists. 928 and 929 are for 32-bit systems only,
// and 931 has no text.
TEST_F(FrameMenuTest, KitPrinterMenuInOrderWithSeparatorsAndInkOrder) {
  struct Case {
    const wchar_t* inkOrder;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {L"inkorder off",
       {"900", "901", "-", "920", "921", "-", "923", "924", "-", "925", "926", "927", "930"}},
      {L"inkorder on",
       {"900", "901", "-", "920", "921", "-", "922", "923", "-", "924", "925", "926", "927",
        "930"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tqtest::Narrow(c.inkOrder));
    ASSERT_TRUE(tqtest::RunKitInstall(c.inkOrder));
    auto frame = MakeFrame(kPrinter, u"LPT1:");
    ASSERT_EQ(frame->StartUp(), 1);
    const HMENU popup = GetSubMenu(frame->Menu(), 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ItemsOf(popup), c.items);

    // Every entry is owner-drawn, its data the text of its slot, and carries that text for readers
    // of the menu; the slots hold the texts and the pictures of the driver's modules (921 and 930
    // have none).
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      MENUITEMINFOW info = {};
      info.cbSize = sizeof info;
      info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_DATA;
      ASSERT_TRUE(GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &info));
      if (info.wID < IDM_EXMENU_FIRST || (info.fType & MFT_SEPARATOR) != 0) {
        EXPECT_EQ(info.fType & MFT_OWNERDRAW, 0u) << i;
        continue;
      }
      const ExMenuItem& slot = frame->ExMenu()[info.wID - IDM_EXMENU_FIRST];
      EXPECT_NE(info.fType & MFT_OWNERDRAW, 0u) << info.wID;
      EXPECT_EQ(slot.nID, info.wID);
      EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(slot.szText.CStr())) << info.wID;
      wchar_t text[tq::Text260::kCapacity] = {};
      GetMenuStringW(popup, static_cast<UINT>(i), text, tq::Text260::kCapacity, MF_BYPOSITION);
      EXPECT_EQ(tqtest::U16(text), slot.szText.View()) << info.wID;
      EXPECT_FALSE(slot.szText.Empty()) << info.wID;
      EXPECT_EQ(static_cast<bool>(slot.hBitmap), info.wID != 921 && info.wID != 930) << info.wID;
    }
    EXPECT_EQ(tqtest::W(frame->ExMenu()[923 - 920].szText.View()), L"Driver Update");
    EXPECT_EQ(tqtest::W(frame->ExMenu()[930 - 920].szText.View()), L"Printer Setup");
    // Entries left out keep their slots free.
    for (UINT id : {928u, 929u, 931u, 998u}) {
      EXPECT_EQ(frame->ExMenu()[id - IDM_EXMENU_FIRST].nID, 0u) << id;
    }
    frame->DestroyWindow();
  }
}

// Where the plain open of the ink-order key fails, the driver's add-on is asked to open it: the
// entry shows when the add-on reaches the key. The kit's TQADDONU.DLL opens under
// HKEY_CURRENT_USER, where only it finds the key.
TEST_F(FrameMenuTest, InkOrderKeyThatOnlyTheAddOnReachesShowsTheEntry) {
  ASSERT_TRUE(tqtest::RunKitInstall(L"inkorder off"));
  // Made for the test and removed whatever its outcome.
  struct UserKey {
    UserKey() {
      RegCreateKeyExW(HKEY_CURRENT_USER, kInkOrderKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                      nullptr);
    }
    ~UserKey() {
      key.Reset();
      RegDeleteKeyW(HKEY_CURRENT_USER, kInkOrderKey);
    }
    tq::UniqueKey key;
  } userKey;
  ASSERT_TRUE(userKey.key);
  CAddOn addOn;
  ASSERT_EQ(addOn.LoadModule(tqtest::U16(tqtest::KitDir() + L"\\TQADDONU.DLL")), 1);
  ASSERT_NE(addOn.BindTableB(), 0);

  struct Case {
    const char* what;
    const CAddOn* addOn;
    bool shown;
  };
  const Case cases[] = {{"without an add-on", nullptr, false}, {"with the add-on", &addOn, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto frame = MakeFrame(kPrinter, u"LPT1:", u"KX-1000", kDriver, c.addOn);
    ASSERT_EQ(frame->StartUp(), 1);
    const std::vector<std::string> items = ItemsOf(GetSubMenu(frame->Menu(), 0));
    EXPECT_EQ(std::count(items.begin(), items.end(), "922") == 1, c.shown);
    frame->DestroyWindow();
  }
}

// Every question of the build is answered by its one read of the setup data: the spooler is asked
// once, and no question goes to the frame's own setup-data question.
TEST_F(FrameMenuTest, MenuBuildAnswersFromOneRead) {
  ASSERT_TRUE(tqtest::RunKitInstall(L"inkorder off"));
  const tq::ProfileSources& real = tqtest::RealProfileSources();
  const tqtest::CountingQuestion afresh(real.setupData);
  const tq::ProfileSources profile{afresh, real.files};
  const tqtest::CountingSpooler spooler(tq::SpoolerDriverInfo());
  CMainFrame frame(tq::FrameServices{profile, nullptr, &tq::CurrentSystemInfo(), &spooler});
  ASSERT_EQ(frame.SetPrinter(kPrinter, u"LPT1:", u"KX-1000", kDriver), 1);
  // The modules as the start-up loads them.
  tq::Text260 resourcePath;
  ASSERT_NE(GetResDllPath(real, kDriver, u"KX-1000", kPrinter, resourcePath), 0);
  tq::DriverModules modules;
  ASSERT_EQ(frame.LoadResDll(resourcePath.View(), modules), 1);

  const tq::UniqueMenu popup(CreatePopupMenu());
  const int questionsBefore = afresh.questions;
  LogCapture log;
  ASSERT_EQ(frame.AddExMenu(popup.Get(), modules), 1);
  EXPECT_EQ(spooler.requests, 1);
  EXPECT_EQ(afresh.questions, questionsBefore);
  // A separator, then the sample driver's entries with the separators it asks for.
  EXPECT_EQ(ItemsOf(popup.Get()), (std::vector<std::string>{"-", "920", "921", "-", "923", "924",
                                                            "-", "925", "926", "927", "930"}));
  EXPECT_TRUE(log.Has("CMainFrame::AddExMenu  bIsDriverUpdate = TRUE"));
  EXPECT_TRUE(log.Has("CMainFrame::AddExMenu : csSeparators : 3,5"));

  // The build's steps log in their order: the companion, the ink-order key and each entry's test,
  // the update program, the separators, then each entry's text before its picture, identifier and
  // append.
  const auto first = [&](const std::string& prefix) {
    for (std::size_t i = 0; i < log.lines.size(); ++i) {
      if (log.lines[i].rfind(prefix, 0) == 0) {
        return i;
      }
    }
    return log.lines.size();
  };
  const std::vector<std::size_t> steps = {first("CMainFrame::GetDepExeName"),
                                          first("CMainFrame::IsEnableInkOrder"),
                                          first("CMainFrame::IsInkOrderMenu"),
                                          first("CMainFrame::GetDriverUpdateExeName"),
                                          first("CMainFrame::AddExMenu  bIsDriverUpdate"),
                                          first("CMainFrame::AddExMenu : csSeparators"),
                                          first("MenuName : ")};
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_LT(steps.back(), log.lines.size());
  int appended = 0;
  for (std::size_t i = 2; i + 1 < log.lines.size(); ++i) {
    if (log.lines[i].rfind("ID : ", 0) == 0) {
      SCOPED_TRACE(log.lines[i]);
      EXPECT_EQ(log.lines[i - 2].rfind("MenuName : ", 0), 0u);
      EXPECT_EQ(log.lines[i - 1].rfind("Bmp Handle : ", 0), 0u);
      EXPECT_EQ(log.lines[i + 1], "AppendMenu : 1");
      ++appended;
    }
  }
  EXPECT_EQ(appended, 8);
}

// The lines of LOG that are LINE.
int CountOf(const LogCapture& log, const std::string& line) {
  return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
}

// The parameters of the entries drawn with the shield, as the drawing's log shows them: each
// "DriverUpdateMenuDrawn" follows the update test of its entry.
std::set<std::string> ShieldedParameters(const LogCapture& log) {
  const std::string tested = "CMainFrame::IsDriverUpdateMenu : csValue : ";
  std::set<std::string> parameters;
  std::string last;
  for (const std::string& line : log.lines) {
    if (line.rfind(tested, 0) == 0) {
      last = line.substr(tested.size());
    } else if (line == "DriverUpdateMenuDrawn") {
      parameters.insert(last);
    }
  }
  return parameters;
}

// Ends the popup menu open on this thread, from a thread timer, once LOG shows ITEMS drawings of
// owner-drawn items, or after 10 s.
class PopupCloser {
 public:
  PopupCloser(const LogCapture& log, int items) {
    log_ = &log;
    items_ = items;
    deadline_ = GetTickCount64() + 10000;
    timer_ = SetTimer(nullptr, 0, 10, &Tick);
  }
  PopupCloser(const PopupCloser&) = delete;
  PopupCloser& operator=(const PopupCloser&) = delete;
  ~PopupCloser() {
    KillTimer(nullptr, timer_);
    log_ = nullptr;
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (log_ != nullptr && (CountOf(*log_, "CMainFrame::OnDrawItem ExMenuDrawn") >= items_ ||
                            GetTickCount64() > deadline_)) {
      EndMenu();
    }
  }
  static inline const LogCapture* log_ = nullptr;
  static inline int items_ = 0;
  static inline ULONGLONG deadline_ = 0;
  UINT_PTR timer_ = 0;
};

// The installed setup-data file of the sample driver, put back as it was at the end of the test.
class InstalledSetupData {
 public:
  InstalledSetupData()
      : path_(tqtest::InstalledDriverDirectory(tqtest::W(kDriver)) + L"\\TQKXSETUP.INF") {
    tq::ReadFileBytes(tq::AsU16View(path_.c_str()), original_);
  }
  InstalledSetupData(const InstalledSetupData&) = delete;
  InstalledSetupData& operator=(const InstalledSetupData&) = delete;
  ~InstalledSetupData() {
    if (!original_.empty()) {
      tqtest::WriteFileBytes(path_, original_);
    }
  }
  const std::string& Original() const { return original_; }
  // Writes the original with its first FROM replaced by TO; false when there is no FROM.
  bool WriteReplaced(const std::string& from, const std::string& to) const {
    std::string changed = original_;
    const std::size_t at = changed.find(from);
    return at != std::string::npos &&
           tqtest::WriteFileBytes(path_, changed.replace(at, from.size(), to));
  }

 private:
  std::wstring path_;
  std::string original_;
};

// An open popup's drawing asks one copy of the setup data: the spooler once per opening, the
// frame's own question never, with the answers separate questions give (the shield on the update
// entry only). The next opening takes a new copy and shows what changed meanwhile; a command,
// which comes after the popup has closed, asks afresh.
TEST_F(FrameMenuTest, EachOpenPopupDrawsFromItsOwnCopyOfTheSetupData) {
  ASSERT_TRUE(tqtest::RunKitInstall(L"inkorder off"));
  const InstalledSetupData setupData;
  ASSERT_FALSE(setupData.Original().empty());
  const tq::ProfileSources& real = tqtest::RealProfileSources();
  const tqtest::CountingQuestion afresh(real.setupData);
  const tq::ProfileSources profile{afresh, real.files};
  const tqtest::CountingSpooler spooler(tq::SpoolerDriverInfo());
  CMainFrame frame(tq::FrameServices{profile, nullptr, &tq::CurrentSystemInfo(), &spooler});
  ASSERT_EQ(frame.Create(tq::kFrameClassName, tq::kFrameTitle, tq::kFrameStyle,
                         GetModuleHandleW(nullptr)),
            1);
  ASSERT_EQ(frame.SetPrinter(kPrinter, u"LPT1:", u"KX-1000", kDriver), 1);
  ASSERT_EQ(frame.StartUp(), 1);

  struct Opening {
    const char* name;
    // The entry 924 as the setup data gives it at this opening.
    std::string entry924;
    std::set<std::string> shielded;
  };
  const std::string update = "%sTQDRVUPD.EXE /UPDATE /MODEL=KX";
  const Opening openings[] = {
      {"as installed", "DRIVERDIR+\"\\TQUTIL.DLL /U1\"", {update}},
      {"924 also names the update program",
       "\"%sTQDRVUPD.EXE /CHECK\"",
       {"%sTQDRVUPD.EXE /CHECK", update}},
  };
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.name);
    ASSERT_TRUE(
        setupData.WriteReplaced("\"924\",DRIVERDIR+\"\\TQUTIL.DLL /U1\"", "\"924\"," + o.entry924));
    const int requestsBefore = spooler.requests;
    const int questionsBefore = afresh.questions;
    LogCapture log;
    {
      // The sample driver's eight entries shown.
      const PopupCloser closer(log, 8);
      EXPECT_EQ(frame.OnTrayNotify(0, WM_RBUTTONDOWN), 0);
    }
    EXPECT_GE(CountOf(log, "CMainFrame::OnDrawItem ExMenuDrawn"), 8);
    EXPECT_EQ(ShieldedParameters(log), o.shielded);
    EXPECT_EQ(spooler.requests - requestsBefore, 1);
    EXPECT_EQ(afresh.questions, questionsBefore);
  }

  const int questionsBefore = afresh.questions;
  SendMessageW(frame.Window(), WM_COMMAND, tq::kExMenuLastId, 0);
  EXPECT_EQ(afresh.questions, questionsBefore + 1);
  frame.DestroyWindow();
}

// A character typed in the open menu chooses the item it is the letter of, owner-drawn entries as
// well: the one item carried out, of several the next after the highlighted one highlighted. A
// key no item answers to gets the default answer.
TEST_F(FrameMenuTest, TypedLetterChoosesAnItem) {
  ASSERT_TRUE(tqtest::RunKitInstall(L"inkorder off"));
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(frame->StartUp(), 1);
  const HMENU popup = GetSubMenu(frame->Menu(), 0);
  // 0 TQ Frame Menu Printer, 1 Monitoring Preferences..., 3 Online Guide, 4 Printer Information,
  // 6 Driver Update, 7 Nozzle Check, 9 Head Cleaning, 10 Print Head Alignment,
  // 11 Automatic Head Cleaning, 12 Printer Setup.
  const auto type = [&](wchar_t key) {
    return SendMessageW(frame->Window(), WM_MENUCHAR, MAKEWPARAM(key, MF_POPUP),
                        reinterpret_cast<LPARAM>(popup));
  };
  const auto highlight = [&](int position, bool on) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    info.fState = on ? MFS_HILITE : 0;
    SetMenuItemInfoW(popup, static_cast<UINT>(position), TRUE, &info);
  };
  const struct {
    wchar_t key;
    int highlighted;
    LRESULT answer;
  } cases[] = {
      {L'n', -1, MAKELRESULT(7, MNC_EXECUTE)}, {L'N', -1, MAKELRESULT(7, MNC_EXECUTE)},
      {L'd', -1, MAKELRESULT(6, MNC_EXECUTE)}, {L'a', 4, MAKELRESULT(11, MNC_EXECUTE)},
      {L't', -1, MAKELRESULT(0, MNC_EXECUTE)}, {L'm', -1, MAKELRESULT(1, MNC_EXECUTE)},
      {L'p', -1, MAKELRESULT(4, MNC_SELECT)},  {L'p', 4, MAKELRESULT(10, MNC_SELECT)},
      {L'p', 10, MAKELRESULT(12, MNC_SELECT)}, {L'p', 12, MAKELRESULT(4, MNC_SELECT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + " after " +
                 std::to_string(c.highlighted));
    if (c.highlighted >= 0) {
      highlight(c.highlighted, true);
    }
    EXPECT_EQ(type(c.key), c.answer);
    if (c.highlighted >= 0) {
      highlight(c.highlighted, false);
    }
  }
  const LRESULT unanswered = DefWindowProcW(
      frame->Window(), WM_MENUCHAR, MAKEWPARAM(L'z', MF_POPUP), reinterpret_cast<LPARAM>(popup));
  EXPECT_EQ(type(L'z'), unanswered);
  // A disabled entry answers to no key.
  EnableMenuItem(popup, 924, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_EQ(type(L'n'), unanswered);
  frame->DestroyWindow();
}

// The items are drawn as the menu asks: background by state, the picture 4 units in and centred,
// the shield over the update entry's picture only, and nothing for identifiers without a slot.
TEST_F(FrameMenuTest, ItemsAreMeasuredAndDrawn) {
  ASSERT_TRUE(tqtest::RunKitInstall(L"inkorder off"));
  auto frame = MakeFrame(kPrinter, u"LPT1:");
  ASSERT_EQ(frame->StartUp(), 1);

  MEASUREITEMSTRUCT measure = {};
  measure.CtlType = ODT_MENU;
  measure.itemID = 923;
  SendMessageW(frame->Window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  EXPECT_EQ(measure.itemHeight, static_cast<UINT>(GetSystemMetrics(SM_CYMENU)));
  EXPECT_GT(measure.itemWidth, static_cast<UINT>(GetSystemMetrics(SM_CXMENUCHECK)));
  MEASUREITEMSTRUCT outside = {};
  outside.itemID = 999;
  frame->OnMeasureItem(0, &outside);
  EXPECT_EQ(outside.itemWidth, 0u);
  frame->OnMeasureItem(0, nullptr);

  struct Case {
    UINT id;
    UINT state;
    bool shield;
  };
  const Case cases[] = {
      {923, 0, true}, {923, ODS_SELECTED, true}, {924, 0, false}, {921, 0, false}};
  constexpr int kWidth = 200;
  constexpr int kHeight = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id * 10 + c.state);
    Canvas canvas(kWidth, kHeight);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemID = c.id;
    draw.itemState = c.state;
    draw.hDC = canvas.Dc();
    draw.rcItem = {0, 0, kWidth, kHeight};
    LogCapture log;
    SendMessageW(frame->Window(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    EXPECT_TRUE(log.Has("CMainFrame::OnDrawItem ExMenuDrawn"));
    EXPECT_EQ(log.Has("DriverUpdateMenuDrawn"), c.shield);

    const COLORREF background = GetSysColor(c.state != 0 ? COLOR_HIGHLIGHT : COLOR_MENU);
    EXPECT_EQ(canvas.At(kWidth - 1, kHeight - 1), background);
    EXPECT_EQ(canvas.At(1, 1), background);

    // The picture, 16 by 16 at (4, 4), copied as it is except where the shield covers it.
    const HBITMAP picture = frame->ExMenu()[c.id - IDM_EXMENU_FIRST].hBitmap.Get();
    if (picture == nullptr) {
      continue;
    }
    Canvas plain(16, 16);
    {
      const tq::UniqueCreatedDc memory(CreateCompatibleDC(plain.Dc()));
      const tq::SelectedObject selected(memory.Get(), picture);
      BitBlt(plain.Dc(), 0, 0, 16, 16, memory.Get(), 0, 0, SRCCOPY);
    }
    int outsideShieldDiffers = 0;
    int insideShieldDiffers = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool underShield = x >= 5 && y >= 5;
        const bool differs = canvas.At(4 + x, 4 + y) != plain.At(x, y);
        (underShield ? insideShieldDiffers : outsideShieldDiffers) += differs ? 1 : 0;
      }
    }
    EXPECT_EQ(outsideShieldDiffers, 0);
    if (c.shield) {
      EXPECT_GT(insideShieldDiffers, 10) << "the shield is over the picture";
    } else {
      EXPECT_EQ(insideShieldDiffers, 0);
    }
  }

  // Identifiers without a slot and a missing record draw nothing.
  Canvas canvas(kWidth, kHeight);
  const COLORREF untouched = canvas.At(0, 0);
  DRAWITEMSTRUCT none = {};
  none.itemID = 919;
  none.hDC = canvas.Dc();
  none.rcItem = {0, 0, kWidth, kHeight};
  LogCapture log;
  frame->OnDrawItem(0, &none);
  frame->OnDrawItem(0, nullptr);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(canvas.At(0, 0), untouched);
  frame->DestroyWindow();
}

}  // namespace
