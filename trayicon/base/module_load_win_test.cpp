// Where driver modules come from, judged by the kit's TQLOADREC.DLL, which records every load that
// runs its entry point: copies planted in the current directory and on PATH are never loaded, a
// module's imports come from its own folder, and a module that only supplies resources runs no
// code.
#include <windows.h>

#include "base/module_load_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "kit_records_win.h"
#include "kit_support_win.h"
#include "log_capture.h"
#include "planted_files_win.h"

namespace {

std::u16string U16(const std::wstring& text) {
  return std::u16string(tq::AsU16View(text.c_str()));
}

std::vector<tqtest::Record> Loads() {
  return tqtest::RecordsOf(L"ModuleLoaded");
}

// An empty folder below the temporary folder holding copies of the kit's FILES.
std::wstring FolderWith(const wchar_t* name, const std::vector<std::wstring>& files) {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring dir = std::wstring(temp, length) + name;
  CreateDirectoryW(dir.c_str(), nullptr);
  for (const wchar_t* old : {L"TQLOADREC.DLL", L"TQLOADUSE.DLL"}) {
    DeleteFileW((dir + L"\\" + old).c_str());
  }
  for (const std::wstring& file : files) {
    CopyFileW(tqtest::KitLoadRecordFile(file).c_str(), (dir + L"\\" + file).c_str(), FALSE);
  }
  return dir;
}

class ModuleLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tqtest::KitDir().empty()) << "TQ_KIT_DIR is not set";
    tqtest::ClearRecords();
  }
};

// Every form of a path that leaves the place to the current directory or the search is refused as
// a missing module is, by both loaders, with a log line; the planted copies stay unloaded.
TEST_F(ModuleLoadTest, RelativePathsAreRefusedAndNothingPlantedLoads) {
  tqtest::PlantedFiles planted;
  const std::wstring recorder = tqtest::KitLoadRecordFile(L"TQLOADREC.DLL");
  ASSERT_TRUE(planted.Plant(recorder, L"TQPLANT.DLL"));
  ASSERT_TRUE(planted.Plant(recorder, L".TQPLANT.DLL"));
  const std::wstring cwd = planted.CurrentDir();
  const std::wstring paths[] = {
      L"TQPLANT.DLL",                     // a bare name, searched for
      L".TQPLANT.DLL",                    // "." and the name, as without an install directory
      L".\\TQPLANT.DLL",                  // the current directory
      cwd.substr(2) + L"\\TQPLANT.DLL",   // the current drive's root
      cwd.substr(0, 2) + L"TQPLANT.DLL",  // the drive's current directory
  };
  for (const std::wstring& path : paths) {
    SCOPED_TRACE(::testing::Message() << path);
    for (const bool resources : {false, true}) {
      tqtest::LogCapture log;
      const tq::UniqueModule module(resources ? tq::LoadResourceModule(U16(path))
                                              : tq::LoadDriverModule(U16(path)));
      EXPECT_FALSE(module) << (resources ? "resource module" : "driver module");
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
      EXPECT_EQ(log.lines, std::vector<std::string>{"module path not absolute, not loaded : " +
                                                    tqkit::ToUtf8(path)});
    }
  }
  EXPECT_TRUE(Loads().empty());
}

// A driver module's import is looked for beside it and in the system directory: with none beside
// it the load fails although copies are planted; with one beside it, that one is loaded.
TEST_F(ModuleLoadTest, ImportsComeFromTheModulesOwnFolder) {
  tqtest::PlantedFiles planted;
  ASSERT_TRUE(planted.Plant(tqtest::KitLoadRecordFile(L"TQLOADREC.DLL"), L"TQLOADREC.DLL"));
  const std::wstring alone = FolderWith(L"tqload-alone", {L"TQLOADUSE.DLL"});
  EXPECT_FALSE(tq::UniqueModule(tq::LoadDriverModule(U16(alone + L"\\TQLOADUSE.DLL"))));
  EXPECT_TRUE(Loads().empty());

  const std::wstring together =
      FolderWith(L"tqload-together", {L"TQLOADUSE.DLL", L"TQLOADREC.DLL"});
  const tq::UniqueModule module(tq::LoadDriverModule(U16(together + L"\\TQLOADUSE.DLL")));
  ASSERT_TRUE(module) << GetLastError();
  const std::vector<tqtest::Record> loads = Loads();
  ASSERT_EQ(loads.size(), 1u);
  ASSERT_GE(loads[0].size(), 2u);
  EXPECT_EQ(loads[0][1], together + L"\\TQLOADREC.DLL");
}

// A resource module's menu, texts, icons and bitmaps load from the handle; its entry point never
// runs.
TEST_F(ModuleLoadTest, ResourceModuleGivesItsResourcesAndRunsNoCode) {
  const tq::UniqueModule module(
      tq::LoadResourceModule(U16(tqtest::KitLoadRecordFile(L"TQLOADREC.DLL"))));
  ASSERT_TRUE(module) << GetLastError();
  const tq::UniqueMenu menu(LoadMenuW(module.Get(), MAKEINTRESOURCEW(801)));
  ASSERT_TRUE(menu);
  const HMENU popup = GetSubMenu(menu.Get(), 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetMenuItemID(popup, 1), 901u);
  wchar_t text[260] = {};
  ASSERT_GT(LoadStringW(module.Get(), 920, text, 260), 0);
  EXPECT_STREQ(text, L"Online Guide");
  const tq::UniqueIcon icon(static_cast<HICON>(
      LoadImageW(module.Get(), MAKEINTRESOURCEW(700), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
  EXPECT_TRUE(icon);
  const tq::UniqueBitmap bitmap(LoadBitmapW(module.Get(), MAKEINTRESOURCEW(920)));
  EXPECT_TRUE(bitmap);
  EXPECT_TRUE(Loads().empty());
}

// Once the search is restricted, a module named without a path is found neither in the current
// directory nor on PATH; the system's own modules are still found by name. The restriction stays
// for the rest of this test program, whose other tests name no module without a path.
TEST_F(ModuleLoadTest, RestrictedSearchLeavesOutTheCurrentDirectoryAndPath) {
  tqtest::PlantedFiles planted;
  const std::wstring recorder = tqtest::KitLoadRecordFile(L"TQLOADREC.DLL");
  ASSERT_TRUE(planted.PlantIn(planted.CurrentDir(), recorder, L"TQPLANTCWD.DLL"));
  ASSERT_TRUE(planted.PlantIn(planted.PathDir(), recorder, L"TQPLANTPATH.DLL"));
  ASSERT_TRUE(tq::RestrictModuleSearch());
  for (const wchar_t* name : {L"TQPLANTCWD.DLL", L"TQPLANTPATH.DLL"}) {
    EXPECT_FALSE(tq::UniqueModule(LoadLibraryW(name))) << name;
  }
  EXPECT_TRUE(Loads().empty());
  EXPECT_TRUE(tq::UniqueModule(LoadLibraryW(L"version.dll")));
}

}  // namespace
