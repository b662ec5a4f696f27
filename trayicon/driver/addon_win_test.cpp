#include <windows.h>

#include "driver/addon_win.h"

#include <gtest/gtest.h>

#include <string>

#include "base/system_info.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "kit_records_win.h"
#include "kit_support_win.h"
#include "planted_files_win.h"
#include "test_driver_win.h"

namespace {

constexpr wchar_t kDriver[] = L"TQ AddOn Test Driver";

// The temporaries live until the returned string has been built from the pointer, so no view
// outlives its text.
std::u16string KitFile(const wchar_t* name) {
  return tq::AsU16View((tqtest::KitDir() + L"\\" + name).c_str()).data();
}

// Not the opposite of AnyBound: a half-filled table fails both AllBound and a check that AnyBound
// is false. Tests for an empty table therefore need AnyBound.
bool AllBound(const CAddOn& addOn, bool tableA) {
  const std::size_t size = tableA ? CAddOn::kTableASize : CAddOn::kTableBSize;
  for (std::size_t slot = 0; slot < size; ++slot) {
    if ((tableA ? addOn.TableAEntry(slot) : addOn.TableBEntry(slot)) == nullptr) {
      return false;
    }
  }
  return true;
}

bool AnyBound(const CAddOn& addOn, bool tableA) {
  const std::size_t size = tableA ? CAddOn::kTableASize : CAddOn::kTableBSize;
  for (std::size_t slot = 0; slot < size; ++slot) {
    if ((tableA ? addOn.TableAEntry(slot) : addOn.TableBEntry(slot)) != nullptr) {
      return true;
    }
  }
  return false;
}

// A handle that RegCloseKey has closed no longer answers questions.
bool IsOpenKey(HKEY key) {
  DWORD subkeys = 0;
  return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

TEST(AddOnModule, BindsBothTablesAndOpensAndClosesKeysThroughOrdinals4And7) {
  CAddOn addOn;
  ASSERT_EQ(addOn.LoadModule(KitFile(L"TQADDON1.DLL")), 1);
  EXPECT_TRUE(AllBound(addOn, true));
  EXPECT_FALSE(AnyBound(addOn, false));  // table B is bound in a step of its own
  ASSERT_NE(addOn.BindTableB(), 0);
  EXPECT_TRUE(AllBound(addOn, false));

  HKEY key = nullptr;
  ASSERT_EQ(addOn.AddOnOpenKey(u"Software", KEY_READ, &key), 0);
  ASSERT_TRUE(IsOpenKey(key));
  addOn.AddOnCloseKey(key);
  EXPECT_FALSE(IsOpenKey(key));

  key = nullptr;
  // The add-on's own error code comes through unchanged, so a key that is not there can be told
  // from a missing entry, which answers 12.
  EXPECT_EQ(addOn.AddOnOpenKey(u"Software\\TOLVA\\No Such Key Here", KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  // An empty path reaches the add-on as a null pointer, which opens the root itself.
  ASSERT_EQ(addOn.AddOnOpenKey(u"", KEY_READ, &key), 0);
  addOn.AddOnCloseKey(key);
}

TEST(AddOnModule, WithoutOrdinal4TableAIsEmptyAndEveryOpenAnswers12) {
  CAddOn addOn;
  // Loading still answers 1: an incomplete table A is emptied as a whole but does not fail the
  // load, and table B is bound independently of it.
  ASSERT_EQ(addOn.LoadModule(KitFile(L"TQADDONX.DLL")), 1);
  ASSERT_NE(addOn.BindTableB(), 0);
  EXPECT_FALSE(AnyBound(addOn, true));
  EXPECT_TRUE(AllBound(addOn, false));
  HKEY key = nullptr;
  EXPECT_EQ(addOn.AddOnOpenKey(u"Software", KEY_READ, &key), 12);
  EXPECT_EQ(key, nullptr);
}

TEST(AddOnModule, NothingLoadedAnswers12AndBindsNothing) {
  CAddOn addOn;
  EXPECT_EQ(addOn.LoadModule(KitFile(L"TQNOSUCH.DLL")), 0);
  EXPECT_FALSE(addOn.IsLoaded());
  EXPECT_EQ(addOn.BindTableB(), 0);
  HKEY key = nullptr;
  EXPECT_EQ(addOn.AddOnOpenKey(u"Software", KEY_READ, &key), 12);
  addOn.AddOnCloseKey(key);  // the empty slot is skipped
}

TEST(AddOnModule, OperatingSystemTestAcceptsThisSystem) {
  EXPECT_EQ(CAddOn().IsSupportedOS(), 1);
}

// The driver's data file names the add-on module; each case installs the test driver anew.
class AddOnFileTest : public ::testing::Test {
 protected:
  // Runs after each test of the fixture, also after the one that installs no driver.
  void TearDown() override { tqtest::RemoveTestDriver(kDriver); }
  std::u16string DriverDirectory() const {
    return tq::AsU16View(tqtest::InstalledDriverDirectory(kDriver).c_str()).data();
  }
};

TEST_F(AddOnFileTest, NameComesFromTheDataFileElseTheDefaultInTheDriverDirectory) {
  const struct {
    const char* dataFileLines;
    const char16_t* fileName;
  } cases[] = {
      {"TQADDONKEY=TQTADDX.DLL\r\n", u"TQTADDX.DLL"},
      {"TQADDONKEY=\r\n", u"TQADDON1.DLL"},
      {"SADatI=TQKXSETUP.INF\r\n", u"TQADDON1.DLL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataFileLines);
    // The previous round's driver is still installed here, because TearDown runs only after the
    // whole loop; each install brings its own data file lines.
    ASSERT_TRUE(tqtest::InstallTestDriver(kDriver, L"TQAO", c.dataFileLines));
    const std::u16string expected = DriverDirectory() + u"\\" + c.fileName;
    tq::Text260 path;
    EXPECT_TRUE(GetAddOnFileName(tq::AsU16(kDriver), path));
    EXPECT_EQ(tq::ToUtf8(path.View()), tq::ToUtf8(expected));
    // The driver is found whatever the letter case of the name asked for.
    EXPECT_TRUE(GetAddOnFileName(u"tq addon test DRIVER", path));
    EXPECT_EQ(tq::ToUtf8(path.View()), tq::ToUtf8(expected));
  }
}

TEST_F(AddOnFileTest, UnknownDriverGivesTheDefaultNameAloneAndNoDriverNameGivesNone) {
  tq::Text260 path;
  EXPECT_TRUE(GetAddOnFileName(u"TQ Driver That Is Not Installed", path));
  // Without an installed driver there is no directory to put in front, yet the call succeeds with
  // the bare default name.
  EXPECT_EQ(tq::ToUtf8(path.View()), "TQADDON1.DLL");
  // The path still holds the name from the call before, so the empty result shows that a failing
  // call clears it.
  EXPECT_FALSE(GetAddOnFileName(u"", path));
  EXPECT_EQ(path.View(), u"");
}

// The default name alone is no place: a module of that name in the current directory or on PATH
// is not loaded, and the add-on counts as missing.
TEST_F(AddOnFileTest, DefaultNameAloneLoadsNoPlantedModule) {
  tqtest::PlantedFiles planted;
  ASSERT_TRUE(planted.Plant(tqtest::KitLoadRecordFile(L"TQLOADREC.DLL"), L"TQADDON1.DLL"));
  tqtest::ClearRecords();
  CAddOn addOn;
  EXPECT_EQ(addOn.LoadAddOn(u"TQ Driver That Is Not Installed"), 0);
  EXPECT_FALSE(addOn.IsLoaded());
  EXPECT_TRUE(tqtest::RecordsOf(L"ModuleLoaded").empty());
}

}  // namespace
