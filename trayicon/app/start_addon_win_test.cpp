#include <windows.h>

#include "app/start_addon_win.h"

#include <gtest/gtest.h>

#include <string>

#include "base/system_info.h"
#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "driver/addon_win.h"
#include "kit_support_win.h"
#include "test_driver_win.h"

namespace {

constexpr wchar_t kDriver[] = L"TQ AddOn Test Driver";

// A handle that RegCloseKey has closed no longer answers questions.
bool IsOpenKey(HKEY key) {
  DWORD subkeys = 0;
  return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The start-up step, over process-wide state of the test's own.
class AddOnStartTest : public ::testing::Test {
 protected:
  void TearDown() override {
    tq::ReleaseAppState(state_);
    tqtest::RemoveTestDriver(kDriver);
  }
  // Installs the test driver with its add-on: a copy of the kit module KIT_MODULE in the driver
  // directory under the name the data file gives.
  void InstallDriverWithAddOn(const wchar_t* kitModule) {
    ASSERT_TRUE(tqtest::InstallTestDriver(kDriver, L"TQAO", "TQADDONKEY=TQTADDON.DLL\r\n"));
    const std::wstring target = tqtest::InstalledDriverDirectory(kDriver) + L"\\TQTADDON.DLL";
    ASSERT_TRUE(CopyFileW((tqtest::KitDir() + L"\\" + kitModule).c_str(), target.c_str(), FALSE));
  }
  tq::AppState state_;
  // Every case finds the spooler answering: the step never waits.
  class NoPause final : public tq::RetryPause {
   public:
    void Wait(std::uint32_t) override { ADD_FAILURE() << "the add-on step waited"; }
  } pause_;
  const tq::FixedSystemInfo nt61_{{tq::kPlatformNt, 6, 1}, u"C:\\windows\\system32"};
};

TEST_F(AddOnStartTest, OlderSystemsSkipTheStep) {
  const tq::FixedSystemInfo systems[] = {
      {{tq::kPlatformNt, 4, 0}, u"C:\\windows\\system32"},
      {{tq::kPlatformWin9x, 5, 0}, u"C:\\windows\\system"},
      {{tq::kPlatformNt, 6, 1}, u"C:\\windows\\system32", false},  // the query does not answer
  };
  for (const auto& system : systems) {
    EXPECT_EQ(StartAddOn(u"", system, state_, pause_), 1);
    EXPECT_EQ(state_.addOnActive, 0);
    EXPECT_FALSE(state_.addOn);
  }
}

TEST_F(AddOnStartTest, NoDriverNameOrNoModuleFileEndsTheStartUp) {
  EXPECT_EQ(StartAddOn(u"", nt61_, state_, pause_), 0);
  EXPECT_EQ(state_.addOnActive, 0);
  ASSERT_TRUE(tqtest::InstallTestDriver(kDriver, L"TQAO", "TQADDONKEY=TQTNOADD.DLL\r\n"));
  EXPECT_EQ(StartAddOn(tq::AsU16(kDriver), nt61_, state_, pause_), 0);
  EXPECT_EQ(state_.addOnActive, 0);
  EXPECT_TRUE(state_.addOn);  // kept for a later attempt, released only with the process
  state_.addOn.Destroy();
}

TEST_F(AddOnStartTest, LoadedAddOnBecomesActiveAndServesOpens) {
  InstallDriverWithAddOn(L"TQADDON1.DLL");
  ASSERT_EQ(StartAddOn(tq::AsU16(kDriver), nt61_, state_, pause_), 1);
  EXPECT_EQ(state_.addOnActive, 1);
  EXPECT_EQ(StartAddOn(u"", nt61_, state_, pause_), 1);  // once active, the step is done
  HKEY key = nullptr;
  ASSERT_EQ(AddOnOpenKey(state_.addOn.Get(), u"Software", KEY_READ, &key), 0);
  AddOnCloseKey(state_.addOn.Get(), key);
  EXPECT_FALSE(IsOpenKey(key));

  tq::ReleaseAppState(state_);
  EXPECT_FALSE(state_.addOn);
  EXPECT_EQ(AddOnOpenKey(state_.addOn.Get(), u"Software", KEY_READ, &key), 12);
}

TEST_F(AddOnStartTest, AddOnWithoutOrdinal4StillStartsAndAnswers12) {
  InstallDriverWithAddOn(L"TQADDONX.DLL");
  ASSERT_EQ(StartAddOn(tq::AsU16(kDriver), nt61_, state_, pause_), 1);
  EXPECT_EQ(state_.addOnActive, 1);
  HKEY key = nullptr;
  EXPECT_EQ(AddOnOpenKey(state_.addOn.Get(), u"Software", KEY_READ, &key), 12);
}

TEST_F(AddOnStartTest, SampleDriverLoadsItsAddOnFromTheDriverDirectory) {
  ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
  ASSERT_EQ(StartAddOn(u"TOLVA KX Sample Driver", nt61_, state_, pause_), 1);
  ASSERT_EQ(state_.addOnActive, 1);
  EXPECT_EQ(
      tq::ToUtf8(state_.addOn.Get()->ModulePath()),
      tq::ToUtf8(tq::AsU16(tqtest::InstalledDriverDirectory(L"TOLVA KX Sample Driver").c_str())) +
          "\\TQADDON1.DLL");
  HKEY key = nullptr;
  ASSERT_EQ(AddOnOpenKey(state_.addOn.Get(), u"Software", KEY_READ, &key), 0);
  AddOnCloseKey(state_.addOn.Get(), key);
}

}  // namespace
