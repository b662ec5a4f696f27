// The popup menu of a running trayicon.exe as a person sees it on the display of the session: at
// its DPI (the ordinary session at 96, ctest's runs at 144 and 192) and in its colours (a run in
// the high-contrast scheme). The menu is opened as the shell opens it and judged by screenshots:
// the entries taller in proportion, their pictures smoothly scaled in their places, nothing cut
// off, every item's text in its own colour on its background, the highlighted one's too.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/display_dpi_win.h"
#include "base/temp_folder_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "canvas_win.h"
#include "display_session_win.h"
#include "e2e_instance_win.h"
#include "e2e_wait.h"
#include "frame_fixture_win.h"
#include "e2e_window_win.h"
#include "e2e_x11_win.h"
#include "kit_support_win.h"
#include "menu/item_layout.h"
#include "menu/picture_scale.h"
#include "menu_e2e_support_win.h"
#include "test_driver_win.h"
#include "test_text.h"

namespace {

using tq::ScaleToDpi;
using tqtest::Narrow;

constexpr wchar_t kPrinter[] = L"TQ E2E Display Printer";
constexpr wchar_t kDriver[] = L"TOLVA KX Sample Driver";
// The menu opens where the pointer rests, away from the notification area.
constexpr int kMenuX = 240;
constexpr int kMenuY = 160;
// Position of Nozzle Check in the kit printer's menu, and the arrow keys that reach it.
constexpr std::size_t kNozzleCheck = 7;
constexpr char kDownToNozzleCheck[] = "Down Down Down Down Down Down";

class MenuDisplayE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tqtest::InstallKitPrinters({kPrinter});
    ASSERT_TRUE(tqtest::RunKitInstall(L"inkorder off"));
  }
  static void TearDownTestSuite() { tqtest::RemoveKitPrinters({kPrinter}); }

  void SetUp() override {
    dpi_ = tq::SystemDpi();
    if (const std::uint32_t expected = tqtest::ExpectedDpi(); expected != 0) {
      ASSERT_EQ(dpi_, expected) << "the session's display is not at the DPI of the run";
    }
    if (tqtest::ExpectedScheme() == L"high-contrast") {
      ASSERT_TRUE(tqtest::HighContrastColours()) << "the session is not in high contrast";
    }
    ASSERT_FALSE(tqe2e::TrayIconExe().empty()) << "TQ_TRAYICON_EXE is not set";
    process_ = tqe2e::StartTray(L"/P \"" + std::wstring(kPrinter) +
                                L"\" /O \"LPT1:\" /M \"KX-1000\" /D \"TOLVA KX Sample Driver\"");
    window_ = tqe2e::FrameOf(process_.Id());
    ASSERT_NE(window_, nullptr);
    std::wstring error;

    // The shell's right button on the icon, with the pointer resting where the menu opens.
    ASSERT_TRUE(tqe2e::MoveTo(kMenuX, kMenuY, error)) << Narrow(error);
    popup_ = tqe2e::RightClickByCallback(window_, process_.Id());
    ASSERT_NE(popup_, nullptr);
    ASSERT_TRUE(tqe2e::ReadPopupMenu(popup_, items_, error)) << Narrow(error);
    ASSERT_EQ(items_.size(), 13u);
    ASSERT_TRUE(GetWindowRect(popup_, &menu_));
    ASSERT_TRUE(Screenshot(L"menu-display", screen_));
  }

  void TearDown() override {
    if (popup_ != nullptr && IsWindowVisible(popup_)) {
      tqe2e::ClosePopupMenu(popup_);
    }
    tqe2e::EndInstance(process_);
  }

  // The open menu as it is on the screen now. With TQ_E2E_SCREENSHOT_DIR set, the menu and 8
  // pixels round it are kept there as NAME-dpiN[-SCHEME].png, enlarged without smoothing to twice
  // its size below 144 DPI.
  bool Screenshot(const std::wstring& name, tqe2e::Pixels& pixels) {
    const std::wstring png = std::wstring(tq::AsWide(tq::TempFolder())) + name + L".png";
    std::wstring error;
    if (!tqe2e::SaveScreenshot(png, error) ||
        !tqe2e::ReadScreenshotPart(png, menu_, pixels, error)) {
      ADD_FAILURE() << Narrow(error);
      return false;
    }
    wchar_t keep[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"TQ_E2E_SCREENSHOT_DIR", keep, MAX_PATH) > 0) {
      const std::wstring scheme = tqtest::ExpectedScheme();
      const std::string kept = Narrow(keep) + "/" + Narrow(name) + "-dpi" + std::to_string(dpi_) +
                               (scheme.empty() ? "" : "-" + Narrow(scheme)) + ".png";
      const std::string crop = std::to_string(menu_.right - menu_.left + 16) + "x" +
                               std::to_string(menu_.bottom - menu_.top + 16) + "+" +
                               std::to_string(menu_.left - 8) + "+" + std::to_string(menu_.top - 8);
      std::string output;
      tqe2e::RunLinuxCommand("convert " + tqe2e::ShellQuote(tqe2e::UnixPath(png)) + " -crop " +
                                 crop + " +repage -sample " + (dpi_ < 144 ? "200%" : "100%") +
                                 " -strip " + tqe2e::ShellQuote(kept),
                             30000, output, error);
    }
    DeleteFileW(png.c_str());
    return true;
  }

  // An item's place inside the screenshot of the menu.
  RECT InMenu(const tqe2e::MenuItem& item) const {
    return {item.place.left - menu_.left, item.place.top - menu_.top, item.place.right - menu_.left,
            item.place.bottom - menu_.top};
  }

  static bool IsEntry(const tqe2e::MenuItem& item) {
    return (item.type & MFT_SEPARATOR) == 0 && item.id >= 920;
  }

  std::uint32_t dpi_ = 96;
  tqe2e::Process process_;
  HWND window_ = nullptr;
  HWND popup_ = nullptr;
  std::vector<tqe2e::MenuItem> items_;
  RECT menu_ = {};
  tqe2e::Pixels screen_;
};

TEST_F(MenuDisplayE2E, EntriesAreTallerInProportion) {
  const int height = tq::SystemMetricForDpi(SM_CYMENU, dpi_);
  EXPECT_NEAR(height, 19.0 * dpi_ / 96.0, 2.0);
  for (const tqe2e::MenuItem& item : items_) {
    if (IsEntry(item)) {
      EXPECT_EQ(item.place.bottom - item.place.top, height) << item.id;
    }
  }
}

// Each entry's picture, the driver's 16 pixels resampled to the DPI's size, 4 units in and
// centred; the driver update's under the shield from 5 units in.
TEST_F(MenuDisplayE2E, PicturesAreScaledInTheirPlaces) {
  const std::wstring bitmaps = tqtest::InstalledDriverDirectory(kDriver) + L"\\TQBMP.DLL";
  const tq::UniqueModule module(LoadLibraryExW(bitmaps.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module);
  const int size = ScaleToDpi(16, dpi_);
  const int inset = ScaleToDpi(5, dpi_);
  int pictures = 0;
  for (const tqe2e::MenuItem& item : items_) {
    if (!IsEntry(item)) {
      continue;
    }
    SCOPED_TRACE(item.id);
    const tq::UniqueBitmap bitmap(LoadBitmapW(module.Get(), MAKEINTRESOURCEW(item.id)));
    if (!bitmap) {
      continue;
    }
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> own = tqtest::BitmapPixels(bitmap.Get(), width, height);
    ASSERT_EQ(width, 16);
    const std::vector<std::uint32_t> scaled = tq::ScalePicture(own, {16, 16}, {size, size});
    const RECT place = InMenu(item);
    const int left = place.left + ScaleToDpi(4, dpi_);
    const int top = place.top + (place.bottom - place.top - size) / 2;
    int outsideShield = 0;
    int underShield = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const bool same = screen_.At(left + x, top + y) ==
                          tqtest::ColourOf(scaled[static_cast<std::size_t>(y * size + x)]);
        (x >= inset && y >= inset ? underShield : outsideShield) += same ? 0 : 1;
      }
    }
    EXPECT_EQ(outsideShield, 0);
    if (item.id == 923) {
      EXPECT_GT(underShield, size) << "the shield covers the update entry's picture";
    } else {
      EXPECT_EQ(underShield, 0);
    }
    ++pictures;
  }
  EXPECT_EQ(pictures, 6);
}

// The text of every entry starts after its picture's column and ends inside its item, with
// background all round: no entry is cut off at the menu's edge or its own.
TEST_F(MenuDisplayE2E, NothingIsClipped) {
  const COLORREF background = GetSysColor(COLOR_MENU);
  const int textLeft = ScaleToDpi(4 + 16 + 10, dpi_);
  for (const tqe2e::MenuItem& item : items_) {
    if (!IsEntry(item)) {
      continue;
    }
    SCOPED_TRACE(item.id);
    const RECT place = InMenu(item);
    int firstText = -1;
    int lastText = -1;
    bool edgeRowsClear = true;
    for (int y = place.top; y < place.bottom; ++y) {
      for (int x = place.left + textLeft - 1; x < place.right; ++x) {
        if (screen_.At(x, y) == background) {
          continue;
        }
        edgeRowsClear = edgeRowsClear && y != place.top && y != place.bottom - 1;
        firstText = firstText < 0 || x < firstText ? x : firstText;
        lastText = x > lastText ? x : lastText;
      }
    }
    ASSERT_GE(firstText, 0) << "no text drawn";
    EXPECT_GE(firstText - place.left, textLeft);
    EXPECT_LT(lastText, place.right - ScaleToDpi(4, dpi_)) << "the text reaches the item's end";
    EXPECT_TRUE(edgeRowsClear);
  }
}

// In the session's colours, which in the high-contrast run are white on black with a cyan
// highlight: every item's text is drawn in the menu's text colour on the menu's background, and
// the item the arrow keys highlight in the highlight's text colour on the highlight.
TEST_F(MenuDisplayE2E, EveryItemsTextStandsOutFromItsBackground) {
  const auto count = [](const tqe2e::Pixels& pixels, const RECT& place, COLORREF colour) {
    int found = 0;
    for (int y = place.top; y < place.bottom; ++y) {
      for (int x = place.left; x < place.right; ++x) {
        found += pixels.At(x, y) == colour ? 1 : 0;
      }
    }
    return found;
  };
  const COLORREF text = GetSysColor(COLOR_MENUTEXT);
  const COLORREF background = GetSysColor(COLOR_MENU);
  ASSERT_NE(text, background);
  for (const tqe2e::MenuItem& item : items_) {
    if ((item.type & MFT_SEPARATOR) != 0) {
      continue;
    }
    SCOPED_TRACE(item.id);
    const RECT place = InMenu(item);
    const RECT corner = {place.right - 2, place.top, place.right, place.top + 2};
    EXPECT_EQ(count(screen_, corner, background), 4) << "the item's background";
    EXPECT_GT(count(screen_, place, text), 10) << "the item's text";
  }

  std::wstring error;
  ASSERT_TRUE(tqe2e::PressKeys(kDownToNozzleCheck, error)) << Narrow(error);
  // The menu draws the highlight when it has taken the keys: on a busy machine, a while later.
  tqe2e::Pixels highlighted;
  const RECT place = InMenu(items_[kNozzleCheck]);
  const RECT corner = {place.right - 2, place.top, place.right, place.top + 2};
  EXPECT_TRUE(tqtest::WaitUntil(20000, [&] {
    return Screenshot(L"menu-keyboard", highlighted) &&
           count(highlighted, corner, GetSysColor(COLOR_HIGHLIGHT)) == 4;
  })) << "the highlight did not come";
  EXPECT_GT(count(highlighted, place, GetSysColor(COLOR_HIGHLIGHTTEXT)), 10);
  EXPECT_NE(GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
