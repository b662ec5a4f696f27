// The sample driver's built profile, resource modules and bitmap module, read from the package
// folder the way the tray reads them (the modules mapped as image resources).
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/module_load_win.h"
#include "base/wide_text_win.h"
#include "driver/file_exists_win.h"
#include "driver/language_resource_win.h"
#include "canvas_win.h"
#include "kit_support_win.h"

namespace {

std::wstring KitFile(const wchar_t* name) {
  return tqtest::KitDir() + L"\\" + name;
}

class KitModule {
 public:
  explicit KitModule(const wchar_t* name)
      : module_(tq::LoadResourceModule(tq::AsU16View(KitFile(name).c_str()))) {}
  ~KitModule() {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  KitModule(const KitModule&) = delete;
  KitModule& operator=(const KitModule&) = delete;
  HMODULE Get() const { return module_; }

 private:
  HMODULE module_;
};

// LoadStringW returns the number of characters copied, and 0 for an identifier without a string,
// so a missing text comes back empty. Texts longer than 259 characters would be cut.
std::wstring LoadText(HMODULE module, UINT id) {
  wchar_t buffer[260] = {};
  const int length = LoadStringW(module, id, buffer, 260);
  return std::wstring(buffer, length > 0 ? length : 0);
}

// Looks the item up by its zero-based position, not by its command identifier; a failed read gives
// an empty text.
std::wstring MenuText(HMENU menu, UINT position) {
  wchar_t buffer[260] = {};
  const int length = GetMenuStringW(menu, position, buffer, 260, MF_BYPOSITION);
  return std::wstring(buffer, length > 0 ? length : 0);
}

TEST(KitModules, ResourceModulesHoldTrayMenuAndEntryTexts) {
  // Checked first, since without the folder each path would start at a bare backslash and the
  // loads would fail with no hint of the cause.
  ASSERT_FALSE(tqtest::KitDir().empty()) << "TQ_KIT_DIR is not set";
  // One text per module that shows its language came through the build intact.
  struct Case {
    const wchar_t* file;
    UINT id;
    const wchar_t* text;
  };
  const Case cases[] = {
      {L"TQRESENG.DLL", 901, L"Monitoring Preferences..."},
      {L"TQRESDEU.DLL", 901, L"\u00dcberwachungseinstellungen..."},
      {L"TQRESDEU.DLL", 924, L"D\u00fcsentest"},
      {L"TQRESJPN.DLL", 920, L"\u30aa\u30f3\u30e9\u30a4\u30f3\u30ac\u30a4\u30c9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file);
    KitModule module(c.file);
    ASSERT_NE(module.Get(), nullptr);
    HMENU menu = LoadMenuW(module.Get(), MAKEINTRESOURCEW(801));
    ASSERT_NE(menu, nullptr);
    // The popup belongs to the loaded menu, so destroying the menu at the end of the round frees
    // both.
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuItemCount(popup), 2);
    EXPECT_EQ(GetMenuItemID(popup, 0), 900u);
    EXPECT_EQ(GetMenuItemID(popup, 1), 901u);
    EXPECT_FALSE(MenuText(popup, 0).empty());
    const std::wstring expected = c.text;
    // Identifier 901 is a menu command and is read from popup position 1; the other identifiers
    // are string resources. For example, 924 in TQRESDEU.DLL goes through LoadText.
    EXPECT_EQ(c.id == 901 ? MenuText(popup, 1) : LoadText(module.Get(), c.id), expected);
    DestroyMenu(menu);

    // A set drops duplicates, so eight identifiers, 920 to 927, leave eight members only when no
    // two texts are equal. The check on 928 shows that the run of texts ends there.
    std::set<std::wstring> texts;
    for (UINT id = 920; id <= 927; ++id) {
      const std::wstring text = LoadText(module.Get(), id);
      EXPECT_FALSE(text.empty()) << id;
      texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 8u) << "every entry has a text of its own";
    EXPECT_TRUE(LoadText(module.Get(), 928).empty());
  }
}

TEST(KitModules, ModulesLoadAsLibraries) {
  // Loaded as ordinary modules too, as other programs may load them: they have no entry point to
  // run.
  for (const wchar_t* file : {L"TQRESENG.DLL", L"TQRESDEU.DLL", L"TQRESJPN.DLL", L"TQBMP.DLL"}) {
    // Unlike KitModule, this loads without the data file flag, so a module built for another
    // processor type than the test process fails here even if its resources can be read.
    HMODULE module = LoadLibraryW(KitFile(file).c_str());
    EXPECT_NE(module, nullptr) << file << " error " << GetLastError();
    if (module != nullptr) {
      FreeLibrary(module);
    }
  }
}

// The pixels of a bitmap as 32-bit BGRA, top row first; empty when they cannot be read.
std::vector<RGBQUAD> Pixels(HBITMAP bitmap, int size) {
  std::vector<RGBQUAD> pixels(size * size);
  BITMAPINFO info = tqtest::TopDownDib(size, size);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bitmap, 0, size, pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  return lines == size ? pixels : std::vector<RGBQUAD>();
}

int CountPixels(const std::vector<RGBQUAD>& pixels, bool (*match)(const RGBQUAD&)) {
  int count = 0;
  for (const RGBQUAD& p : pixels) {
    count += match(p) ? 1 : 0;
  }
  return count;
}

// Yellow needs green above 180 and red needs it below 80, so no pixel counts as both. The ranges
// leave room for shades at the edges of a mark.
bool IsYellow(const RGBQUAD& p) {
  return p.rgbRed > 200 && p.rgbGreen > 180 && p.rgbBlue < 60;
}
bool IsRed(const RGBQUAD& p) {
  return p.rgbRed > 180 && p.rgbGreen < 80 && p.rgbBlue < 80;
}

TEST(KitModules, BitmapModuleHoldsTrayIconsAndEntryPictures) {
  KitModule module(L"TQBMP.DLL");
  ASSERT_NE(module.Get(), nullptr);

  // Icon 700: ready; 701: attention with a yellow mark; 702: error with a red one.
  const int yellowExpected[] = {0, 1, 0};
  const int redExpected[] = {0, 0, 1};
  std::set<std::vector<BYTE>> iconPictures;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(700 + i);
    HICON icon = static_cast<HICON>(
        LoadImageW(module.Get(), MAKEINTRESOURCEW(700 + i), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    ICONINFO parts = {};
    // GetIconInfo creates new copies of the colour and mask bitmaps, which the caller must delete
    // apart from the icon itself.
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    BITMAP color = {};
    ASSERT_NE(GetObjectW(parts.hbmColor, sizeof color, &color), 0);
    EXPECT_EQ(color.bmWidth, 16);
    EXPECT_EQ(color.bmHeight, 16);
    const std::vector<RGBQUAD> pixels = Pixels(parts.hbmColor, 16);
    // Needed before counting: an empty result would count zero yellow and red pixels and so pass
    // for icon 700.
    ASSERT_EQ(pixels.size(), 256u);
    EXPECT_EQ(CountPixels(pixels, IsYellow) > 0, yellowExpected[i] == 1);
    EXPECT_EQ(CountPixels(pixels, IsRed) > 0, redExpected[i] == 1);
    // RGBQUAD has no ordering, so the pixels are copied as plain bytes to let the set compare
    // whole pictures.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(pixels.data());
    iconPictures.insert(std::vector<BYTE>(bytes, bytes + pixels.size() * sizeof(RGBQUAD)));
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(icon);
  }
  EXPECT_EQ(iconPictures.size(), 3u);

  std::set<std::vector<BYTE>> entryPictures;
  for (UINT id = 920; id <= 927; ++id) {
    SCOPED_TRACE(id);
    HBITMAP bitmap = LoadBitmapW(module.Get(), MAKEINTRESOURCEW(id));
    if (id == 921) {
      EXPECT_EQ(bitmap, nullptr) << "Printer Information is the entry without a picture";
      // Leaves before anything is added to the set, which is why eight identifiers give seven
      // pictures at the end.
      continue;
    }
    ASSERT_NE(bitmap, nullptr);
    BITMAP header = {};
    ASSERT_NE(GetObjectW(bitmap, sizeof header, &header), 0);
    EXPECT_EQ(header.bmWidth, 16);
    EXPECT_EQ(header.bmHeight, 16);
    const std::vector<RGBQUAD> pixels = Pixels(bitmap, 16);
    ASSERT_EQ(pixels.size(), 256u);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(pixels.data());
    entryPictures.insert(std::vector<BYTE>(bytes, bytes + pixels.size() * sizeof(RGBQUAD)));
    DeleteObject(bitmap);
  }
  EXPECT_EQ(entryPictures.size(), 7u) << "every picture differs from the others";
}

TEST(KitProfile, ListsLanguagesAndModulesOfTheSampleDriver) {
  const std::wstring profileWide = KitFile(L"TQKXPROF.DAT");
  const std::u16string profile(tq::AsU16(profileWide.c_str()));
  ASSERT_TRUE(IsFileExist(profile));

  // The last listed language lies beyond the first 130 characters of the section.
  tq::Text260 section;
  // The section reader starts with 260 bytes, which is 130 characters, so finding this entry shows
  // that the buffer was enlarged. Only the listing counts here; the module of the found section
  // need not exist.
  ASSERT_TRUE(FindLanguageSection(profile, 0x0412, section));
  EXPECT_EQ(section.View(), u"KOR");

  struct Case {
    std::uint16_t language;
    std::u16string_view module;
  };
  // 0x0809 has the same primary language, 09, as 0x0409 and a different sublanguage. 0x0412 is
  // listed, as shown above, but ReadResDllName also wants the module to be present and so moves on
  // to US English.
  const Case cases[] = {
      {0x0409, u"TQRESENG.DLL"}, {0x0809, u"TQRESENG.DLL"}, {0x0407, u"TQRESDEU.DLL"},
      {0x0411, u"TQRESJPN.DLL"}, {0x040C, u"TQRESENG.DLL"},  // French is listed, not shipped
      {0x0412, u"TQRESENG.DLL"},
  };
  for (const Case& c : cases) {
    tq::Text260 name;
    EXPECT_EQ(ReadResDllName(profile, c.language, name), 0) << c.language;
    EXPECT_EQ(name.View(), c.module) << c.language;
  }

  for (const wchar_t* model : {L"KX-1000", L"KX-2000"}) {
    SCOPED_TRACE(::testing::Message() << model);
    for (const wchar_t* key : {L"PrnDll", L"BmpDll", L"UTILITY"}) {
      wchar_t value[260] = {};
      // The default is empty, so a missing key and an empty value both return length 0 and fail.
      EXPECT_GT(GetPrivateProfileStringW(model, key, L"", value, 260, profileWide.c_str()), 0u)
          << key;
    }
    wchar_t bitmaps[260] = {};
    GetPrivateProfileStringW(model, L"BmpDll", L"", bitmaps, 260, profileWide.c_str());
    // The presence check only joins a file name to the profile's directory, so it serves for the
    // bitmap module as well.
    EXPECT_TRUE(IsResDllPresent(tq::AsU16View(bitmaps), profile));
    EXPECT_NE(GetPrivateProfileIntW(model, L"TrayIconEnable", 0, profileWide.c_str()), 0u);
    // The default of 9 lies outside the accepted 0 to 2, so a missing key fails the check; the
    // defaults of 0 on the neighbouring lines do the same.
    EXPECT_LE(GetPrivateProfileIntW(model, L"TrayIconSelected", 9, profileWide.c_str()), 2u);
    EXPECT_GT(GetPrivateProfileIntW(model, L"TrayIconEndTime", 0, profileWide.c_str()), 0u);
  }
}

}  // namespace
