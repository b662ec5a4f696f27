// trayinspect menu under Wine: the menu of an installed printer of the sample driver, item by item,
// with the installed setup data changed where a case needs it, and its picture read back by the
// system's own PNG decoder and compared with the frame's drawing of an item.
#include <windows.h>
#include <initguid.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dib_canvas_win.h"
#include "driver/profile_locations.h"
#include "frame/driver_modules_win.h"
#include "frame_fixture_win.h"
#include "kit_support_win.h"
#include "menu/item_layout.h"
#include "run_trayinspect_win_test.h"
#include "test_driver_win.h"

namespace {

using trayinspect::Lines;

constexpr wchar_t kPrinter[] = L"TQ Menu Printer";
constexpr char16_t kDriver[] = u"TOLVA KX Sample Driver";

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG file's pixels (0xRRGGBB, top row first) through the system's imaging component.
struct Decoded {
  UINT width = 0;
  UINT height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(LONG x, LONG y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

template <typename T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p != nullptr) {
      p->Release();
    }
  }
};

bool DecodePng(const std::wstring& path, Decoded& out) {
  Com<IWICImagingFactory> factory;
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  Com<IWICBitmapSource> converted;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory.p))) ||
      FAILED(factory.p->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &decoder.p)) ||
      FAILED(decoder.p->GetFrame(0, &frame.p)) ||
      FAILED(frame.p->GetSize(&out.width, &out.height)) ||
      FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGR, frame.p, &converted.p))) {
    return false;
  }
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  if (FAILED(converted.p->CopyPixels(nullptr, out.width * 4,
                                     static_cast<UINT>(out.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(out.pixels.data())))) {
    return false;
  }
  for (std::uint32_t& pixel : out.pixels) {
    pixel &= 0xffffffu;
  }
  return true;
}

class MenuWinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    ASSERT_TRUE(tqtest::RunKitInstall(std::wstring(L"printer \"") + kPrinter + L"\" LPT1:"));
    setupDataFile_ = tqtest::InstalledDriverDirectory(tqtest::W(kDriver)) + L"\\TQKXSETUP.INF";
    kitSetupData_ = ReadAll(setupDataFile_);
    ASSERT_FALSE(kitSetupData_.empty());
  }
  static void TearDownTestSuite() {
    tqtest::RunKitInstall(L"inkorder off");
    tqtest::RunKitInstall(std::wstring(L"remove \"") + kPrinter + L"\"");
  }
  void SetUp() override { ASSERT_TRUE(tqtest::RunKitInstall(L"inkorder off")); }
  void TearDown() override { tqtest::WriteFileBytes(setupDataFile_, kitSetupData_); }

  static trayinspect::Outcome Menu(const std::wstring& more = L"") {
    return trayinspect::RunTrayInspect(std::wstring(L"menu \"") + kPrinter + L"\"" + more);
  }

  static std::wstring setupDataFile_;
  static std::string kitSetupData_;
};

std::wstring MenuWinTest::setupDataFile_;
std::string MenuWinTest::kitSetupData_;

// The sample driver's menu: the resource menu's two items with the printer's name first, then its
// entries with their separators "3,5" counted over the entries shown; 922 is the ink-order entry,
// shown only while its key exists; 921 and 930 have no picture; 923, the update, has the shield;
// 928 and 929 are for 32-bit systems only, and 931 has no text.
TEST_F(MenuWinTest, TheKitPrintersMenuItemByItem) {
  const std::string head =
      "menu of \"TQ Menu Printer\" (driver \"TOLVA KX Sample Driver\", port \"LPT1:\", model "
      "\"KX-1000\"): ";
  const std::string key = "HKEY_LOCAL_MACHINE\\Software\\TOLVA\\TOLVA KX Sample Driver IO_URL";
  const std::vector<std::string> top = {
      "    900  text       \"TQ Menu Printer\"  default",
      "    901  text       \"Monitoring Preferences...\"",
      "         separator",
      "    920  ownerdraw  \"Online Guide\"  picture 16x16",
      "    921  ownerdraw  \"Printer Information\"  no picture",
      "         separator",
  };
  struct Case {
    const wchar_t* inkOrder;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {L"inkorder off",
       {head + "13 items, 3 separators", top[0], top[1], top[2], top[3], top[4], top[5],
        "    923  ownerdraw  \"Driver Update\"  picture 16x16, shield",
        "    924  ownerdraw  \"Nozzle Check\"  picture 16x16", "         separator",
        "    925  ownerdraw  \"Head Cleaning\"  picture 16x16",
        "    926  ownerdraw  \"Print Head Alignment\"  picture 16x16",
        "    927  ownerdraw  \"Automatic Head Cleaning\"  picture 16x16",
        "    930  ownerdraw  \"Printer Setup\"  no picture",
        "ink-order entry 922: hidden while the key " + key + " is missing"}},
      {L"inkorder on",
       {head + "14 items, 3 separators", top[0], top[1], top[2], top[3], top[4], top[5],
        "    922  ownerdraw  \"Order Ink\"  picture 16x16",
        "    923  ownerdraw  \"Driver Update\"  picture 16x16, shield", "         separator",
        "    924  ownerdraw  \"Nozzle Check\"  picture 16x16",
        "    925  ownerdraw  \"Head Cleaning\"  picture 16x16",
        "    926  ownerdraw  \"Print Head Alignment\"  picture 16x16",
        "    927  ownerdraw  \"Automatic Head Cleaning\"  picture 16x16",
        "    930  ownerdraw  \"Printer Setup\"  no picture",
        "ink-order entry 922: shown, the key " + key + " exists"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tqtest::Narrow(c.inkOrder));
    ASSERT_TRUE(tqtest::RunKitInstall(c.inkOrder));
    const trayinspect::Outcome outcome = Menu();
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(Lines(outcome.out), c.lines) << outcome.out;
  }

  const trayinspect::Outcome json = Menu(L" --json");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_NE(json.out.find("{\"position\":7,\"id\":923,\"kind\":\"ownerdraw\",\"text\":\"Driver "
                          "Update\",\"default\":false,\"grayed\":false,\"checked\":false,"
                          "\"submenu\":false,\"picture\":{\"width\":16,\"height\":16},"
                          "\"shield\":true}"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"inkOrder\":{\"id\":922,\"shown\":true,"), std::string::npos)
      << json.out;
}

// What the menu shows follows the tray's drawing and building, not a rule of the tool's: an update
// entry without a picture gets no shield, a long entry is shown but never taken for the update,
// and an entry naming the update program in lower case is drawn with the shield.
TEST_F(MenuWinTest, EachEntryShowsAsTheTrayDrawsIt) {
  struct Case {
    std::string from;
    std::string to;
    std::string line;  // the entry's line in the changed menu
  };
  const Case cases[] = {
      {"\"921\",DRIVERDIR+\"\\TQCOMP.EXE\"", "\"921\",\"%sTQDRVUPD.EXE /INFO\"",
       "    921  ownerdraw  \"Printer Information\"  no picture"},
      {"\"%sTQDRVUPD.EXE /UPDATE /MODEL=KX\"",
       "\"%sTQDRVUPD.EXE /UPDATE /MODEL=KX" + std::string(300, 'X') + "\"",
       "    923  ownerdraw  \"Driver Update\"  picture 16x16"},
      {"\"924\",DRIVERDIR+\"\\TQUTIL.DLL /U1\"", "\"924\",\"%stqdrvupd.exe /CHECK\"",
       "    924  ownerdraw  \"Nozzle Check\"  picture 16x16, shield"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.substr(0, 60));
    std::string changed = kitSetupData_;
    const std::size_t at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos);
    ASSERT_TRUE(tqtest::WriteFileBytes(setupDataFile_, changed.replace(at, c.from.size(), c.to)));
    const trayinspect::Outcome outcome = Menu();
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::vector<std::string> lines = Lines(outcome.out);
    const std::string id = c.line.substr(0, 9);
    std::string shown;
    for (const std::string& line : lines) {
      shown = line.rfind(id, 0) == 0 ? line : shown;
    }
    EXPECT_EQ(shown, c.line) << outcome.out;
  }
}

// The picture is the menu the system shows, with the frame's own drawing in it: the update entry's
// picture with the shield over it is, pixel for pixel, what the frame draws for that item.
TEST_F(MenuWinTest, ThePictureHoldsTheFramesDrawingOfEachItem) {
  const std::wstring file = tqtest::TempDirectory() + L"tq_menu_picture.png";
  DeleteFileW(file.c_str());
  const trayinspect::Outcome outcome = Menu(L" --json --picture \"" + file + L"\"");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  Decoded picture;
  const bool decoded = DecodePng(file, picture);
  CoUninitialize();
  ASSERT_TRUE(decoded);
  std::string quoted;
  for (const char c : tqtest::Narrow(file)) {
    quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
  }
  EXPECT_NE(outcome.out.find("\"picture\":{\"file\":\"" + quoted +
                             "\",\"width\":" + std::to_string(picture.width) +
                             ",\"height\":" + std::to_string(picture.height) + "}"),
            std::string::npos)
      << outcome.out;

  // Item 923 is the eighth: its place in the picture, from the report.
  const std::string mark = "\"id\":923,";
  const std::size_t item = outcome.out.find(mark);
  ASSERT_NE(item, std::string::npos);
  RECT place = {};
  ASSERT_EQ(std::sscanf(outcome.out.c_str() + outcome.out.find("\"place\":[", item),
                        "\"place\":[%ld,%ld,%ld,%ld]", &place.left, &place.top, &place.right,
                        &place.bottom),
            4);
  ASSERT_LE(place.right, static_cast<LONG>(picture.width));
  ASSERT_LE(place.bottom, static_cast<LONG>(picture.height));

  // The same item drawn by a frame of the test's own into a canvas of the item's size.
  auto frame = tqtest::MakeFrame(tqtest::U16(kPrinter), u"LPT1:");
  tq::Text260 resources;
  ASSERT_NE(GetResDllPath(tqtest::RealProfileSources(), kDriver, u"KX-1000", tqtest::U16(kPrinter),
                          resources),
            0);
  tq::DriverModules modules;
  ASSERT_TRUE(tq::LoadDriverModules(tqtest::RealProfileSources(), kDriver, u"KX-1000",
                                    tqtest::U16(kPrinter), resources.View(), modules));
  const tq::UniqueMenu popup(CreatePopupMenu());
  ASSERT_EQ(frame->AddExMenu(popup.Get(), modules), 1);
  const LONG width = place.right - place.left;
  const LONG height = place.bottom - place.top;
  const trayinspect::DibCanvas canvas(width, height);
  ASSERT_TRUE(static_cast<bool>(canvas));
  DRAWITEMSTRUCT draw = {};
  draw.CtlType = ODT_MENU;
  draw.itemID = 923;
  draw.hDC = canvas.Dc();
  draw.rcItem = {0, 0, width, height};
  frame->OnDrawItem(0, &draw);

  // The picture's box, where the bitmap and the shield go; the text's font is the menu's there.
  const tq::DrawnItemLayout layout =
      tq::LayOutDrawnItem({0, 0, width, height}, tq::Extent{16, 16}, {}, true);
  ASSERT_TRUE(layout.bitmap.has_value());
  const tq::Box box = *layout.bitmap;
  int differing = 0;
  for (LONG y = box.origin.y; y < box.origin.y + box.size.height; ++y) {
    for (LONG x = box.origin.x; x < box.origin.x + box.size.width; ++x) {
      const COLORREF drawn = GetPixel(canvas.Dc(), x, y);
      const std::uint32_t rgb =
          (GetRValue(drawn) << 16) | (GetGValue(drawn) << 8) | GetBValue(drawn);
      differing += picture.At(place.left + x, place.top + y) != rgb ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
  DeleteFileW(file.c_str());
}

// While the registry's menu key under HKEY_LOCAL_MACHINE opens, the ink-order test reads its values
// in place of the setup data: that key decides which entry is the ink-order entry, or that none
// is. The tray's own menu build, trayinspect check and trayinspect menu name the same entry, which
// hides while its URL key is missing; every other entry shows.
TEST_F(MenuWinTest, TheRegistrysMenuKeyDecidesTheInkOrderEntryForTrayCheckAndMenuAlike) {
  const std::wstring menuKey = L"Software\\TOLVA\\KVX3\\Driver\\" + tqtest::W(kDriver) + L"\\Menu";
  // Made for a case and removed whatever its outcome.
  struct RegistryMenuKey {
    explicit RegistryMenuKey(const std::wstring& path) : path_(path) {
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                      key.Put(), nullptr);
    }
    ~RegistryMenuKey() {
      key.Reset();
      RegDeleteKeyW(HKEY_LOCAL_MACHINE, path_.c_str());
    }
    std::wstring path_;
    tq::UniqueKey key;
  };
  struct Case {
    const char* what;
    bool registryKey;
    const wchar_t* value921;  // in the registry's menu key, when not null
    UINT inkOrderId;          // 0: none
  };
  const Case cases[] = {
      {"no menu key in the registry: the setup data's 922", false, nullptr, 922},
      {"the registry's menu key names 921", true, L"C:\\TQ\\tqcomp.exe /menu", 921},
      {"the registry's menu key names none", true, nullptr, 0},
  };
  tq::Text260 resources;
  ASSERT_NE(GetResDllPath(tqtest::RealProfileSources(), kDriver, u"KX-1000", tqtest::U16(kPrinter),
                          resources),
            0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<RegistryMenuKey> registry;
    if (c.registryKey) {
      registry.emplace(menuKey);
      ASSERT_TRUE(registry->key);
      if (c.value921 != nullptr) {
        ASSERT_EQ(RegSetValueExW(registry->key.Get(), L"921", 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(c.value921),
                                 static_cast<DWORD>((wcslen(c.value921) + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
      }
    }

    // The tray: the entries its frame appends, of 921 and 922 only the one that is not the
    // ink-order entry.
    auto frame = tqtest::MakeFrame(tqtest::U16(kPrinter), u"LPT1:");
    tq::DriverModules modules;
    ASSERT_TRUE(tq::LoadDriverModules(tqtest::RealProfileSources(), kDriver, u"KX-1000",
                                      tqtest::U16(kPrinter), resources.View(), modules));
    const tq::UniqueMenu popup(CreatePopupMenu());
    ASSERT_EQ(frame->AddExMenu(popup.Get(), modules), 1);
    for (const UINT id : {921u, 922u}) {
      EXPECT_EQ(GetMenuState(popup.Get(), id, MF_BYCOMMAND) != static_cast<UINT>(-1),
                id != c.inkOrderId)
          << id;
    }

    // The check: the same entry, and no other, is the one that stays hidden.
    const trayinspect::Outcome check =
        trayinspect::RunTrayInspect(std::wstring(L"check \"") + kPrinter + L"\"");
    for (const UINT id : {921u, 922u}) {
      EXPECT_EQ(check.out.find("warning: entry " + std::to_string(id) +
                               " is the ink-order entry") != std::string::npos,
                id == c.inkOrderId)
          << id << "\n"
          << check.out;
    }

    // The menu report: the same entry, its item missing from the menu.
    const trayinspect::Outcome menu = Menu();
    ASSERT_EQ(menu.exitCode, 0) << menu.err;
    const std::vector<std::string> lines = Lines(menu.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(
        lines.back().rfind(c.inkOrderId == 0 ? std::string("ink-order entry: none")
                                             : "ink-order entry " + std::to_string(c.inkOrderId) +
                                                   ": hidden while the key",
                           0),
        0u)
        << menu.out;
    for (const UINT id : {921u, 922u}) {
      EXPECT_EQ(menu.out.find("    " + std::to_string(id) + "  ownerdraw") != std::string::npos,
                id != c.inkOrderId)
          << id << "\n"
          << menu.out;
    }
    frame->DestroyWindow();
  }
}

// What keeps the tray from showing the menu, or from starting at all, is said: a printer the
// spooler does not know, a resource module without the menu, an add-on module that does not load.
TEST_F(MenuWinTest, WhatStopsTheTrayIsSaid) {
  struct Case {
    const wchar_t* printer;
    const wchar_t* module;  // replaced in the installed package by...
    const wchar_t* replacement;
    int exitCode;
    std::string said;  // the end of standard error, or else of standard output
  };
  const Case cases[] = {
      {L"TQ No Such Printer", nullptr, nullptr, 2,
       "trayinspect: no menu: the spooler knows no printer \"TQ No Such Printer\" with a "
       "driver\n"},
      {kPrinter, L"TQRESENG.DLL", L"TQBMP.DLL", 2,
       "TQRESENG.DLL\" has no menu 801: the tray shows its icon without a menu\n"},
      {kPrinter, L"TQADDON1.DLL", L"TQKXDATA.INI", 0,
       "\nthe driver's add-on module does not load: the tray does not start on this system "
       "(trayinspect check says why)\n"},
  };
  const std::wstring installed = tqtest::InstalledDriverDirectory(tqtest::W(kDriver)) + L"\\";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    if (c.module != nullptr) {
      ASSERT_TRUE(CopyFileW((tqtest::KitDir() + L"\\" + c.replacement).c_str(),
                            (installed + c.module).c_str(), FALSE));
    }
    const trayinspect::Outcome outcome =
        trayinspect::RunTrayInspect(std::wstring(L"menu \"") + c.printer + L"\"");
    if (c.module != nullptr) {
      ASSERT_TRUE(CopyFileW((tqtest::KitDir() + L"\\" + c.module).c_str(),
                            (installed + c.module).c_str(), FALSE));
    }
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.out << outcome.err;
    const std::string& text = c.exitCode == 0 ? outcome.out : outcome.err;
    ASSERT_GE(text.size(), c.said.size()) << text;
    EXPECT_EQ(text.substr(text.size() - c.said.size()), c.said);
  }
}

}  // namespace
