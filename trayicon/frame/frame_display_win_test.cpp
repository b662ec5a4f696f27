// The frame's pictures for the display's DPI: the tray icons at the small-icon size, the entries
// measured and drawn for it. Run in the ordinary session (96 DPI) and by ctest again in sessions
// of 144 and 192 DPI (frame_win_tests_dpi144, frame_win_tests_dpi192).
#include <windows.h>

#include "frame/main_frame_win.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/display_dpi_win.h"
#include "canvas_win.h"
#include "display_session_win.h"
#include "frame_fixture_win.h"
#include "menu/item_layout.h"
#include "menu/picture_scale.h"

namespace {

using tq::ScaleToDpi;
using tqtest::MakeFrame;

constexpr char16_t kPrinter[] = u"TQ Frame Display Printer";

class FrameDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tqtest::InstallKitPrinters({tqtest::W(kPrinter)}); }
  static void TearDownTestSuite() { tqtest::RemoveKitPrinters({tqtest::W(kPrinter)}); }
  void SetUp() override {
    dpi_ = tq::SystemDpi();
    if (const std::uint32_t expected = tqtest::ExpectedDpi(); expected != 0) {
      ASSERT_EQ(dpi_, expected) << "the session's display is not at the DPI of the run";
    }
    frame_ = MakeFrame(kPrinter, u"LPT1:");
    ASSERT_EQ(frame_->StartUp(), 1);
  }
  void TearDown() override {
    if (frame_) {
      frame_->DestroyWindow();
    }
    tqtest::TakeQuit();
  }

  std::uint32_t dpi_ = 0;
  std::unique_ptr<CMainFrame> frame_;
};

// The width and height of ICON's picture; 0 when it has none.
int IconSide(HICON icon, int& height) {
  ICONINFO info = {};
  height = 0;
  if (!GetIconInfo(icon, &info)) {
    return 0;
  }
  const tq::UniqueBitmap colour(info.hbmColor);
  const tq::UniqueBitmap mask(info.hbmMask);
  BITMAP bitmap = {};
  if (GetObjectW(colour.Get(), sizeof bitmap, &bitmap) == 0) {
    return 0;
  }
  height = bitmap.bmHeight;
  return bitmap.bmWidth;
}

TEST_F(FrameDisplayTest, TrayIconsAreTheSmallIconSizeOfTheDpi) {
  const int size = ScaleToDpi(16, dpi_);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    int height = 0;
    EXPECT_EQ(IconSide(frame_->TrayIcon().Icon(i), height), size);
    EXPECT_EQ(height, size);
  }
}

// The display's DPI changes while the instance runs (a laptop docked to another monitor, the scale
// changed in the settings): the icons follow, the shell is given the shown one, and back again.
TEST_F(FrameDisplayTest, TrayIconsFollowADpiChange) {
  NOTIFYICONDATAW record = frame_->TrayIcon().Record();
  for (const std::uint32_t dpi : {96u, 144u, 192u, dpi_}) {
    SCOPED_TRACE(dpi);
    const WPARAM both = MAKEWPARAM(dpi, dpi);
    RECT suggested = {0, 0, 100, 100};
    SendMessageW(frame_->Window(), WM_DPICHANGED, both, reinterpret_cast<LPARAM>(&suggested));
    const int size = tq::SystemMetricForDpi(SM_CXSMICON, dpi);
    for (int i = 0; i < 3; ++i) {
      int height = 0;
      EXPECT_EQ(IconSide(frame_->TrayIcon().Icon(i), height), size) << i;
      EXPECT_EQ(height, size) << i;
    }
    EXPECT_EQ(frame_->TrayIcon().Record().hIcon, frame_->TrayIcon().Icon(frame_->IconSel()));
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &record)) << "the icon left the notification area";
  }
}

// Before the menu first opens the frame measures and draws for the system's DPI: the menu bar's
// height, and the slot's picture resampled to its scaled size in its scaled place.
TEST_F(FrameDisplayTest, EntriesAreMeasuredAndDrawnForTheDpi) {
  MEASUREITEMSTRUCT measure = {};
  measure.CtlType = ODT_MENU;
  measure.itemID = 924;
  SendMessageW(frame_->Window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  const int height = tq::SystemMetricForDpi(SM_CYMENU, dpi_);
  EXPECT_EQ(measure.itemHeight, static_cast<UINT>(height));

  int width = 0;
  int pictureHeight = 0;
  const std::vector<std::uint32_t> own = tqtest::BitmapPixels(
      frame_->ExMenu()[924 - IDM_EXMENU_FIRST].hBitmap.Get(), width, pictureHeight);
  ASSERT_EQ(width, 16);
  ASSERT_EQ(pictureHeight, 16);
  const int size = ScaleToDpi(16, dpi_);
  const std::vector<std::uint32_t> scaled = tq::ScalePicture(own, {16, 16}, {size, size});

  const int canvasWidth = static_cast<int>(measure.itemWidth);
  tqtest::Canvas canvas(canvasWidth, height);
  DRAWITEMSTRUCT draw = {};
  draw.CtlType = ODT_MENU;
  draw.itemID = 924;
  draw.hDC = canvas.Dc();
  draw.rcItem = {0, 0, canvasWidth, height};
  SendMessageW(frame_->Window(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
  const int left = ScaleToDpi(4, dpi_);
  const int top = (height - size) / 2;
  int differing = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const COLORREF wanted = tqtest::ColourOf(scaled[static_cast<std::size_t>(y * size + x)]);
      differing += canvas.At(left + x, top + y) != wanted ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0) << size << " pixels square at " << left << ", " << top;
}

}  // namespace
