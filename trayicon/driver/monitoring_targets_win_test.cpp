/*
 * Runs the target functions against the real registry of the current user and, for the sweep and
 * most AddTarget tests, against a test driver and printers installed in the spooler. The tests
 * plant target subkeys by hand or through CreateTargetKey, call the function under test and then
 * read the registry back, so that results are checked by their effect as well as by their code.
 * The two target keys are state shared by the tests, so the base fixture removes them before and
 * after each one. Calls into the printer module are checked through the kit's record file, which a
 * test has to empty first.
 */
#include <windows.h>
#include <winspool.h>

#include "driver/monitoring_targets_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/text_util.h"
#include "base/wide_text_win.h"
#include "kit_record_win.h"
#include "kit_records_win.h"
#include "kit_support_win.h"
#include "log_capture.h"
#include "planted_files_win.h"
#include "test_driver_win.h"

namespace {

// The key paths are spelled out here instead of taken from the tested code, so that a changed
// location fails the tests that compare full paths.
constexpr wchar_t kLocal[] = L"Software\\TOLVA\\KVX3\\KVXData\\TVLTarget";
constexpr wchar_t kNetwork[] = L"Software\\TOLVA\\KVX3\\KVXData\\TVNTarget";
constexpr wchar_t kDriver[] = L"TQ Targets Test Driver";
constexpr wchar_t kPrinter[] = L"TQ Targets Test Printer";
constexpr wchar_t kNoProcessorPrinter[] = L"TQ Targets No Processor";

std::wstring SubkeyPath(const wchar_t* targets, const std::wstring& subkey) {
  return std::wstring(targets) + L"\\" + subkey;
}

bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  // Any failure to open counts as absent, not only a missing key.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// Makes a target subkey by hand, as another program of the printer software would; NAME absent
// leaves out the "Name" value.
void MakeTarget(const wchar_t* targets, const std::wstring& subkey,
                std::optional<std::wstring> name) {
  // RegCreateKeyExW also creates missing parents, so the first subkey brings the target key itself
  // into being and a path such as "P0000000000000000\\Inner\\Deeper" needs one call. The ASSERT
  // ends only this helper; the calling test goes on.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SubkeyPath(targets, subkey).c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (name) {
    // The size is in bytes and includes the terminator: "x" takes (1 + 1) * 2 = 4. An empty NAME
    // still writes a value of 2 bytes, which is a different case from no value at all.
    RegSetValueExW(key, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name->c_str()),
                   static_cast<DWORD>((name->size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
}

std::optional<DWORD> ReadNumber(const std::wstring& path, const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  // A missing value and one that is not a REG_DWORD both give nullopt, so a comparison with 0u
  // passes only when a zero is really stored.
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// The raw bytes of "Name", so that the terminator can be checked.
std::vector<BYTE> ReadNameBytes(const std::wstring& path) {
  DWORD type = 0;
  DWORD size = 0;
  // The first call has no buffer and asks only for type and size; the second fetches the data. A
  // missing value or another type gives an empty vector, which equals no expected name.
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), L"Name", RRF_RT_ANY | RRF_NOEXPAND, &type,
                   nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  std::vector<BYTE> bytes(size);
  RegGetValueW(HKEY_CURRENT_USER, path.c_str(), L"Name", RRF_RT_ANY | RRF_NOEXPAND, &type,
               bytes.data(), &size);
  return bytes;
}

std::wstring Path(const tq::Text260& keyPath) {
  return tq::AsWide(keyPath.CStr());
}

class TargetsTest : public ::testing::Test {
 protected:
  // Clearing beforehand too covers a run that was aborted before its TearDown.
  void SetUp() override { RemoveAllTargets(); }
  void TearDown() override { RemoveAllTargets(); }
  // The results are ignored because a missing key is the state wanted. The target keys themselves
  // have to go, not just their subkeys: the tests expecting 4 or -1 depend on keys that do not
  // open. Targets the current user had before the run are removed as well.
  static void RemoveAllTargets() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kLocal);
    RegDeleteKeyW(HKEY_CURRENT_USER, kLocal);
    RegDeleteTreeW(HKEY_CURRENT_USER, kNetwork);
    RegDeleteKeyW(HKEY_CURRENT_USER, kNetwork);
  }
};

TEST_F(TargetsTest, FindWithoutTargetKeyAnswers4AndLeavesOutputAlone) {
  tq::Text260 path;
  // The text put in beforehand shows that a failed search leaves the caller's earlier path as it
  // was, which an empty output could not show.
  path.Assign(u"untouched");
  EXPECT_EQ(FindTargetKey(u"TQ Printer", false, path), 4);
  EXPECT_EQ(FindTargetKey(u"TQ Printer", true, path), 4);
  EXPECT_EQ(path.View(), u"untouched");
}

TEST_F(TargetsTest, FindComparesNamesIgnoringCaseAsTheLocaleDoes) {
  // A subkey without "Name" stands among the others: the search has to go past it, and the empty
  // name in the cases below must not match it.
  MakeTarget(kLocal, L"P0000000000000000", std::nullopt);
  MakeTarget(kLocal, L"P0000000000000001", L"Another Printer");
  // The case differs in plain letters and in the umlaut, so a comparison that folds only ASCII
  // would miss this target. "TQ Drucker Buro" must still fail, since an umlaut is not equal to its
  // base letter.
  MakeTarget(kLocal, L"P0000000000000002", L"tq DRÜCKER Büro");
  MakeTarget(kLocal, L"P0000000000000003", L"TQ Drücker Büro");  // a later match never wins

  const struct {
    const char16_t* name;
    bool network;
    int result;
    const wchar_t* subkey;
  } cases[] = {
      {u"TQ Drücker Büro", false, 0, L"P0000000000000002"},
      {u"tq drücker büro", false, 0, L"P0000000000000002"},
      {u"another printer", false, 0, L"P0000000000000001"},
      {u"TQ Drucker Buro", false, 1, nullptr},
      {u"", false, 1, nullptr},
      {u"Another Printer", true, 4, nullptr},  // the network key does not exist
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << tq::AsWide(c.name) << " network " << c.network);
    tq::Text260 path;
    EXPECT_EQ(FindTargetKey(c.name, c.network, path), c.result);
    // PATH is new in each round, so for the results 1 and 4 an empty text proves that nothing was
    // written.
    EXPECT_EQ(Path(path), c.subkey ? SubkeyPath(kLocal, c.subkey) : L"");
  }
}

TEST_F(TargetsTest, CreateTakesTheLowestFreeNumberAndWritesItsValues) {
  tq::Text260 path;
  for (int i = 0; i < 3; ++i) {
    // PATH is overwritten in each round and ends with the key of the third target, number 2.
    ASSERT_EQ(CreateTargetKey(u"TQ Printer " + std::u16string(1, u'0' + i), false, path), 0);
  }
  EXPECT_EQ(Path(path), SubkeyPath(kLocal, L"P0000000000000002"));
  // Freeing number 1 while 0 and 2 stay taken tells the rules apart: counting the subkeys would
  // give 2, the highest number plus one would give 3, and only the lowest free number gives 1.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, SubkeyPath(kLocal, L"P0000000000000001").c_str()),
            ERROR_SUCCESS);

  ASSERT_EQ(CreateTargetKey(u"TQ Reused", false, path), 0);
  const std::wstring reused = SubkeyPath(kLocal, L"P0000000000000001");
  EXPECT_EQ(Path(path), reused);
  const std::wstring name = L"TQ Reused";
  // Nine characters and the terminator, two bytes each, make 20 bytes.
  const std::vector<BYTE> expectedName(
      reinterpret_cast<const BYTE*>(name.c_str()),
      reinterpret_cast<const BYTE*>(name.c_str() + name.size() + 1));  // with its terminator
  EXPECT_EQ(ReadNameBytes(reused), expectedName);
  EXPECT_EQ(ReadNumber(reused, L"Setting"), 0u);
  EXPECT_EQ(ReadNumber(reused, L"Timer"), 10u);

  // The gap is filled, so 0, 1 and 2 are taken and the next free number is 3.
  ASSERT_EQ(CreateTargetKey(u"TQ Next", false, path), 0);
  EXPECT_EQ(Path(path), SubkeyPath(kLocal, L"P0000000000000003"));
}

TEST_F(TargetsTest, CreateNetworkTargetGoesBelowTheNetworkKeyAndIsFoundByPort) {
  tq::Text260 created;
  ASSERT_EQ(CreateTargetKey(u"IP_192.0.2.7", true, created), 0);
  // Each target key has its own numbering, so the first network target gets number 0, and the
  // local key must not have gained a subkey of that number.
  EXPECT_EQ(Path(created), SubkeyPath(kNetwork, L"P0000000000000000"));
  EXPECT_FALSE(KeyExists(kLocal + std::wstring(L"\\P0000000000000000")));
  tq::Text260 found;
  EXPECT_EQ(FindTargetKey(u"ip_192.0.2.7", true, found), 0);
  EXPECT_EQ(Path(found), Path(created));
}

TEST_F(TargetsTest, DeleteKeyTreeRemovesNestedSubkeys) {
  // RegDeleteKeyW refuses a key that still has subkeys, so the tree must be emptied from the
  // bottom up. Two levels and a second branch make the function both descend and continue with the
  // next sibling.
  MakeTarget(kLocal, L"P0000000000000000\\Inner\\Deeper", L"x");
  MakeTarget(kLocal, L"P0000000000000000\\Second", L"y");
  MakeTarget(kLocal, L"P0000000000000001", L"kept");
  EXPECT_EQ(DeleteKeyTree(tq::AsU16(SubkeyPath(kLocal, L"P0000000000000000").c_str())), 0);
  EXPECT_FALSE(KeyExists(SubkeyPath(kLocal, L"P0000000000000000")));
  EXPECT_TRUE(KeyExists(SubkeyPath(kLocal, L"P0000000000000001")));
  // The first call removed the key, so it no longer opens and a repeated deletion answers -1, not
  // 0.
  EXPECT_EQ(DeleteKeyTree(tq::AsU16(SubkeyPath(kLocal, L"P0000000000000000").c_str())), -1);
}

TEST_F(TargetsTest, SweepWithoutTargetKeysAnswersMinus1) {
  EXPECT_EQ(PurgeStaleTargets(), -1);
  MakeTarget(kLocal, L"P0000000000000000", L"TQ Printer That Never Was");
  EXPECT_EQ(PurgeStaleTargets(), -1);                                 // the network key is missing
  EXPECT_FALSE(KeyExists(SubkeyPath(kLocal, L"P0000000000000000")));  // local swept all the same
}

// Adds what the sweep asks the spooler about: a live printer and one that exists but has no print
// processor, which makes its target stale all the same. The driver has to be installed before the
// printers that use it.
class SweepTest : public TargetsTest {
 protected:
  void SetUp() override {
    TargetsTest::SetUp();
    ASSERT_TRUE(tqtest::InstallTestDriver(kDriver, L"TQSW", ""));
    ASSERT_TRUE(tqtest::AddTestPrinter(kPrinter, kDriver, L"LPT1:"));
    ASSERT_TRUE(tqtest::AddTestPrinter(kNoProcessorPrinter, kDriver, L"LPT1:"));
    ASSERT_TRUE(tqtest::ClearPrintProcessor(kNoProcessorPrinter));
  }
  // GoogleTest calls this even after a failed ASSERT in SetUp, so a half-made setup is taken down
  // too. The printers go first, because the spooler does not delete a driver still in use.
  void TearDown() override {
    tqtest::DeleteTestPrinter(kPrinter);
    tqtest::DeleteTestPrinter(kNoProcessorPrinter);
    tqtest::RemoveTestDriver(kDriver);
    TargetsTest::TearDown();
  }
};

TEST_F(SweepTest, DeletesEveryStaleTargetAndKeepsTheLiveOnes) {
  // Stale targets stand next to each other on purpose: a sweep that deleted while enumerating by
  // index would see the following subkey move into the freed index and skip it.
  MakeTarget(kLocal, L"P0000000000000000", L"TQ Deleted Printer One");
  MakeTarget(kLocal, L"P0000000000000001", L"TQ Deleted Printer Two");
  MakeTarget(kLocal, L"P0000000000000002", kPrinter);
  // An empty "Name" and a missing one are separate cases: only the missing one gets a second look
  // after the pause. Here both end deleted, since nobody names the target meanwhile.
  MakeTarget(kLocal, L"P0000000000000003", L"");
  MakeTarget(kLocal, L"P0000000000000004", std::nullopt);
  MakeTarget(kLocal, L"P0000000000000005", L"tq targets test PRINTER");  // live, other case
  MakeTarget(kLocal, L"P0000000000000006", kNoProcessorPrinter);
  MakeTarget(kNetwork, L"P0000000000000000", L"IP_198.51.100.1");  // ports are not checked
  MakeTarget(kNetwork, L"P0000000000000001", std::nullopt);
  MakeTarget(kNetwork, L"P0000000000000002", L"");

  EXPECT_EQ(PurgeStaleTargets(), 0);

  const struct {
    const wchar_t* targets;
    const wchar_t* subkey;
    bool kept;
  } expected[] = {
      {kLocal, L"P0000000000000000", false},   {kLocal, L"P0000000000000001", false},
      {kLocal, L"P0000000000000002", true},    {kLocal, L"P0000000000000003", false},
      {kLocal, L"P0000000000000004", false},   {kLocal, L"P0000000000000005", true},
      {kLocal, L"P0000000000000006", false},   {kNetwork, L"P0000000000000000", true},
      {kNetwork, L"P0000000000000001", false}, {kNetwork, L"P0000000000000002", false},
  };
  for (const auto& e : expected) {
    // Comparing pointers is enough, since the table holds the very arrays kLocal and kNetwork.
    EXPECT_EQ(KeyExists(SubkeyPath(e.targets, e.subkey)), e.kept)
        << (e.targets == kLocal ? "local " : "network ") << testing::PrintToString(e.subkey);
  }
}

// A target is made in two steps, its key and then its "Name": one that another start names while
// the sweep waits to look at it again stays, one that stays without a name goes.
TEST_F(SweepTest, ATargetNamedDuringThePauseStays) {
  MakeTarget(kLocal, L"P0000000000000000", std::nullopt);
  MakeTarget(kLocal, L"P0000000000000001", std::nullopt);
  MakeTarget(kNetwork, L"P0000000000000000", std::nullopt);
  // The capture must stand before the thread starts, or the sweep could log its pause unseen.
  tqtest::LogCapture log;
  // The sweep sleeps through its pause, so it needs its own thread while this one names a target.
  std::thread sweep([] { PurgeStaleTargets(); });
  // The pause length is part of the text, so changing the pause means changing this line;
  // otherwise the wait below runs to its end and sawPause stays false.
  const std::string looked =
      "PurgeStaleTargets : targets without a name, looked at again after ms : 1000";
  // Polls every 10 ms for up to 10 s, so a sweep that never logs the line fails the test instead
  // of hanging it.
  const DWORD until = GetTickCount() + 10000;
  while (!log.HasLocked(looked) && GetTickCount() < until) {
    Sleep(10);
  }
  const bool sawPause = log.HasLocked(looked);
  // The other start names the target it made, which must still be there.
  const std::wstring name = kPrinter;
  HKEY made = nullptr;
  // Opens and never creates: creating would bring back a target already deleted and hide the loss.
  // The name written is that of a live printer, because the second look would find a target of an
  // unknown printer stale.
  LSTATUS named = RegOpenKeyExW(HKEY_CURRENT_USER, SubkeyPath(kLocal, L"P0000000000000001").c_str(),
                                0, KEY_SET_VALUE, &made);
  if (named == ERROR_SUCCESS) {
    named = RegSetValueExW(made, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                           static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(made);
  }
  // Joined before the checks and without an ASSERT in between: returning with the thread still
  // joinable would end the whole test program.
  sweep.join();
  EXPECT_EQ(named, ERROR_SUCCESS) << "the target was deleted before its name came";
  EXPECT_TRUE(sawPause);
  EXPECT_FALSE(KeyExists(SubkeyPath(kLocal, L"P0000000000000000")));
  EXPECT_TRUE(KeyExists(SubkeyPath(kLocal, L"P0000000000000001")));
  EXPECT_FALSE(KeyExists(SubkeyPath(kNetwork, L"P0000000000000000")));
}

TEST_F(TargetsTest, AddNetworkTargetCreatesItButFindsNoPrinterModule) {
  // With no printer name the port names the target. The 4 concerns the printer module, not the
  // creation, which would have failed with 1: the key, "Setting" and "Timer" are there, while
  // "TrayIconEnable", which the module would write, is not.
  tq::Text260 path;
  EXPECT_EQ(AddTarget(tqtest::RealProfileSources(), u"", u"IP_203.0.113.5", u"KX-1000", true, path),
            4);
  const std::wstring target = SubkeyPath(kNetwork, L"P0000000000000000");
  EXPECT_EQ(Path(path), target);
  EXPECT_EQ(ReadNumber(target, L"Setting"), 0u);
  EXPECT_EQ(ReadNumber(target, L"Timer"), 10u);
  EXPECT_FALSE(ReadNumber(target, L"TrayIconEnable").has_value());
  tq::Text260 found;
  EXPECT_EQ(FindTargetKey(u"IP_203.0.113.5", true, found), 0);
}

// A local target for a printer of the test driver, whose profile names the printer module.
class AddTargetTest : public TargetsTest {
 protected:
  // Driver and printer serve the whole suite; what varies from test to test is the setup data that
  // UsePrinterModule writes under the file name given here.
  static void SetUpTestSuite() {
    ASSERT_TRUE(tqtest::InstallTestDriver(kDriver, L"TQSW", "SADatI=TQSWSETUP.INF\r\n"));
    ASSERT_TRUE(tqtest::AddTestPrinter(kPrinter, kDriver, L"LPT1:"));
  }
  static void TearDownTestSuite() {
    tqtest::DeleteTestPrinter(kPrinter);
    tqtest::RemoveTestDriver(kDriver);
  }
  // The driver's install directory is the kit's package folder, so the profile's PrnDll names a
  // module there; without one, the module path is "." followed by PrnDll.
  void UsePrinterModule(const std::string& prnDll, bool installPath = true) {
    const std::wstring dir = tqtest::MakeScratchDirectory(L"tqaddtarget");
    const std::wstring profile = dir + L"\\PROFILE.DAT";
    // The section name is the model id the tests hand to AddTarget, so the two have to be changed
    // together.
    ASSERT_TRUE(tqtest::WriteFileBytes(profile, "[TM-100]\r\nPrnDll=" + prnDll + "\r\n"));
    // Links the driver to the profile: the setup data enters "InstallPath" and "Profile" for the
    // driver, and the profile then names the module. Each call overwrites the file, so the last
    // one counts.
    const std::string setupData =
        "[Install]\r\nREGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\TOLVA\\KVX3\\Driver\\" +
        Narrow(kDriver) + "\"\r\n" +
        (installPath ? "REGENTER=DRV,\"InstallPath\",\"" + Narrow(tqtest::KitDir()) + "\"\r\n"
                     : "") +
        "REGENTER=DRV,\"Profile\",\"" + Narrow(profile) + "\"\r\n";
    ASSERT_TRUE(tqtest::WriteFileBytes(
        tqtest::InstalledDriverDirectory(kDriver) + L"\\TQSWSETUP.INF", setupData));
  }
  static std::string Narrow(const std::wstring& text) {
    return tq::ToUtf8(tq::AsU16View(text.c_str()));
  }
};

TEST_F(AddTargetTest, PrinterModuleFillsInTheNewTargetAfterTheSweep) {
  UsePrinterModule("TQPRN.DLL");
  // This stale target holds number 0. Only a sweep that runs before the creation frees it; in the
  // other order the new target would get number 1.
  MakeTarget(kLocal, L"P0000000000000000", L"TQ Printer Deleted Long Ago");
  // Records of earlier tests would break the exact comparison at the end, which allows one call
  // and no other.
  DeleteFileW(tqkit::RecordFilePath().c_str());

  tq::Text260 path;
  ASSERT_EQ(AddTarget(tqtest::RealProfileSources(), tq::AsU16(kPrinter), u"LPT1:", u"TM-100", false,
                      path),
            0);
  const std::wstring target = SubkeyPath(kLocal, L"P0000000000000000");  // the stale one's number
  EXPECT_EQ(Path(path), target);
  tq::Text260 found;
  EXPECT_EQ(FindTargetKey(tq::AsU16(kPrinter), false, found), 0);
  EXPECT_EQ(Path(found), target);
  EXPECT_EQ(ReadNumber(target, L"TrayIconEnable"), 1u);
  EXPECT_EQ(ReadNumber(target, L"TrayIconSelected"), 0u);
  EXPECT_EQ(ReadNumber(target, L"Setting"), 0u);

  const std::vector<std::wstring> call = {
      L"PrSetRegDefaultValue", kPrinter, kDriver, L"LPT1:", L"TM-100", L"null", L"null", L"0"};
  EXPECT_EQ(tqkit::ReadRecords(), std::vector<std::vector<std::wstring>>{call});
}

TEST_F(AddTargetTest, MissingModuleOrExportLeavesTheCreatedTarget) {
  const struct {
    const char* prnDll;
    int result;
  } cases[] = {
      {"TQADDON1.DLL", 5},  // loads, but has no PrSetRegDefaultValue
      {"TQNOSUCHMODULE.DLL", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prnDll);
    // SetUp runs once per test, not per round. The first round's target belongs to a live printer,
    // so the sweep would keep it and the second round would get number 1 instead of 0.
    RemoveAllTargets();
    UsePrinterModule(c.prnDll);
    tq::Text260 path;
    EXPECT_EQ(AddTarget(tqtest::RealProfileSources(), tq::AsU16(kPrinter), u"LPT1:", u"TM-100",
                        false, path),
              c.result);
    const std::wstring target = SubkeyPath(kLocal, L"P0000000000000000");
    // The path is handed out although the module failed, and the target stays with its basic
    // values.
    EXPECT_EQ(Path(path), target);
    EXPECT_EQ(ReadNumber(target, L"Setting"), 0u);
    EXPECT_FALSE(ReadNumber(target, L"TrayIconEnable").has_value());
  }
}

// Without an install directory the module path is ".TQPRN.DLL": not a place, so a module of that
// name in the current directory or on PATH is not loaded, and the module counts as missing.
TEST_F(AddTargetTest, RelativeModulePathLoadsNoPlantedModule) {
  UsePrinterModule("TQPRN.DLL", false);
  tqtest::PlantedFiles planted;
  ASSERT_TRUE(planted.Plant(tqtest::KitLoadRecordFile(L"TQLOADREC.DLL"), L".TQPRN.DLL"));
  // Cleared after the file is in place and just before the call, so that a load record found
  // afterwards can only come from AddTarget.
  tqtest::ClearRecords();
  tq::Text260 path;
  EXPECT_EQ(AddTarget(tqtest::RealProfileSources(), tq::AsU16(kPrinter), u"LPT1:", u"TM-100", false,
                      path),
            4);
  // Checked apart from the 4, which tells only how the module was counted, not whether the file
  // was loaded on the way.
  EXPECT_TRUE(tqtest::RecordsOf(L"ModuleLoaded").empty());
  EXPECT_FALSE(ReadNumber(SubkeyPath(kLocal, L"P0000000000000000"), L"TrayIconEnable").has_value());
}

// The sample driver as its installer registers it: its profile names TQPRN.DLL in the driver
// directory.
class SampleDriverTargetTest : public TargetsTest {
 protected:
  static void SetUpTestSuite() {
    // The driver comes first, since the printer added next is made with it.
    ASSERT_TRUE(tqtest::RunKitInstall(L"driver"));
    ASSERT_TRUE(tqtest::RunKitInstall(L"printer \"TQ Sample Target Printer\" LPT2:"));
  }
  static void TearDownTestSuite() { tqtest::RunKitInstall(L"remove \"TQ Sample Target Printer\""); }
};

TEST_F(SampleDriverTargetTest, AddTargetCallsTheSampleDriversPrinterModule) {
  // Here the installer, not the test, supplies the setup data and profile, so the single expected
  // record also shows that the installed driver leads to its module.
  DeleteFileW(tqkit::RecordFilePath().c_str());
  tq::Text260 path;
  ASSERT_EQ(AddTarget(tqtest::RealProfileSources(), u"TQ Sample Target Printer", u"LPT2:",
                      u"KX-1000", false, path),
            0);
  EXPECT_EQ(ReadNumber(Path(path), L"TrayIconEnable"), 1u);
  EXPECT_EQ(ReadNumber(Path(path), L"TrayIconSelected"), 0u);
  const std::vector<std::wstring> call = {L"PrSetRegDefaultValue",
                                          L"TQ Sample Target Printer",
                                          L"TOLVA KX Sample Driver",
                                          L"LPT2:",
                                          L"KX-1000",
                                          L"null",
                                          L"null",
                                          L"0"};
  EXPECT_EQ(tqkit::ReadRecords(), std::vector<std::vector<std::wstring>>{call});
}

}  // namespace
