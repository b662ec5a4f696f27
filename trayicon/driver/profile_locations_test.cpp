// The profile lookups' rules over a setup-data question and driver files answered from tables.
#include "driver/profile_locations.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/text_util.h"

namespace {

constexpr char16_t kDriver[] = u"KX Driver";
constexpr char16_t kPrinter[] = u"KX Printer";
constexpr char16_t kModel[] = u"TM-100";
// The key written out in full, so the tables answer only when BuildDriverKey forms exactly this
// path from kDriver.
constexpr char16_t kDriverKey[] = u"Software\\TOLVA\\KVX3\\Driver\\KX Driver";

// Answers the driver key's and the profile key's values, and records which way each question came.
class TableQuestion final : public tq::SetupDataQuestion {
 public:
  std::u16string GetValueByPrinter(std::u16string_view printerName, std::u16string_view keyPath,
                                   std::u16string_view valueName) const override {
    // Recorded before the lookup, so a question without an answer counts too. Both ways read the
    // same table, which leaves this record as the only sign of the way taken.
    asked.push_back(u"printer " + std::u16string(printerName));
    return Find(keyPath, valueName);
  }
  std::u16string GetValueByDriver(std::u16string_view driverName, std::u16string_view keyPath,
                                  std::u16string_view valueName) const override {
    asked.push_back(u"driver " + std::u16string(driverName));
    return Find(keyPath, valueName);
  }
  std::u16string Find(std::u16string_view keyPath, std::u16string_view valueName) const {
    const auto found = values.find({std::u16string(keyPath), std::u16string(valueName)});
    // An unknown key or value gives an empty text, which the lookups treat as missing.
    return found == values.end() ? std::u16string() : found->second;
  }

  std::map<std::pair<std::u16string, std::u16string>, std::u16string> values;
  // Mutable because the overridden questions are const.
  mutable std::vector<std::u16string> asked;
};

// Existing paths, and profile values read into 260 characters as the system reads them.
class TableFiles final : public tq::DriverFiles {
 public:
  bool Exists(std::u16string_view path) const override {
    // An exact comparison: case and a trailing backslash count, so the set must hold paths just as
    // the code asks for them.
    return existing.count(std::u16string(path)) != 0;
  }
  std::size_t ReadProfileString(std::u16string_view file, std::u16string_view section,
                                std::u16string_view key, tq::Text260& value) const override {
    const auto found =
        profile.find({std::u16string(file), std::u16string(section), std::u16string(key)});
    const std::u16string text = found == profile.end() ? u"" : found->second;
    // A value over the limit is cut without any sign, and its length equals that of a value that
    // fits exactly. This is the doubt that makes the code under test refuse a full buffer.
    value.Assign(std::u16string_view(text).substr(0, tq::Text260::kMaxLength));
    return value.Length();
  }
  int ReadResDllName(std::u16string_view, tq::Text260& name) const override {
    // An empty name has to be refused explicitly, since assigning it succeeds.
    return name.Assign(resDll) && !resDll.empty() ? 0 : -1;
  }

  std::set<std::u16string> existing;
  std::map<std::tuple<std::u16string, std::u16string, std::u16string>, std::u16string> profile;
  std::u16string resDll;
};

class ProfileRules : public ::testing::Test {
 protected:
  void DriverValue(std::u16string_view name, std::u16string_view text) {
    // Replaces an earlier value, so the loops below can set the same name again for each case. An
    // empty text works like a value that is absent.
    question_.values[{kDriverKey, std::u16string(name)}] = std::u16string(text);
  }
  std::string Text(const tq::Text260& text) const { return tq::ToUtf8(text.View()); }

  TableQuestion question_;
  TableFiles files_;
  // Declared after the two members it is built from, because members are constructed in order of
  // declaration. It refers to them, so tables filled later in a test are seen through it.
  const tq::ProfileSources sources_{question_, files_};
};

TEST_F(ProfileRules, InstallPathMustExistAndEndsInExactlyOneBackslash) {
  // Listed without a backslash, the form in which the code asks. "C:\KX\\" becomes "C:\KX\" after
  // losing one, which is not in this set, so the case fails.
  files_.existing = {u"C:\\KX"};
  const struct {
    std::u16string_view value;
    std::u16string_view model;
    std::string expected;
  } cases[] = {
      {u"C:\\KX", kModel, "C:\\KX\\"},
      {u"C:\\KX\\", kModel, "C:\\KX\\"},
      {u"C:\\KX\\\\", kModel, ""},  // only one backslash is taken off before the test
      {u"C:\\Gone", kModel, ""},
      {u"", kModel, ""},
      {u"C:\\KX", u"", ""},  // the model takes no part in the question, yet is required
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tq::ToUtf8(c.value));
    DriverValue(u"InstallPath", c.value);
    tq::Text260 path;
    // An empty expected text stands for failure, so each case checks the result and the emptied
    // output together.
    EXPECT_EQ(GetInstallPath(sources_, kDriver, c.model, kPrinter, path),
              c.expected.empty() ? 0 : 1);
    EXPECT_EQ(Text(path), c.expected);
  }
}

TEST_F(ProfileRules, DriverFileIsTheNamedFileElseTheDefaultInTheInstallDirectory) {
  // Relative paths that exist where the process happens to run: the program refuses what they
  // name, so they count as missing.
  files_.existing = {u"C:\\KX",          u"C:\\Other\\L2.EXE", u"C:\\KX\\TQLAUNCH.EXE",
                     u"L2.EXE",          u".\\L2.EXE",         u"KX",
                     u"KX\\TQLAUNCH.EXE"};
  const struct {
    std::u16string_view named;
    std::u16string_view install;
    std::u16string_view defaultName;
    std::string expected;
  } cases[] = {
      {u"C:\\Other\\L2.EXE", u"C:\\KX", u"TQLAUNCH.EXE", "C:\\Other\\L2.EXE"},
      {u"C:\\Other\\MISSING.EXE", u"C:\\KX", u"TQLAUNCH.EXE", "C:\\KX\\TQLAUNCH.EXE"},
      {u"", u"C:\\KX", u"TQLAUNCH.EXE", "C:\\KX\\TQLAUNCH.EXE"},
      {u"", u"C:\\KX", u"MISSING.EXE", ""},
      {u"", u"C:\\KX", u"", ""},
      {u"", u"", u"TQLAUNCH.EXE", ""},
      {u"L2.EXE", u"C:\\KX", u"TQLAUNCH.EXE", "C:\\KX\\TQLAUNCH.EXE"},
      {u".\\L2.EXE", u"C:\\KX", u"TQLAUNCH.EXE", "C:\\KX\\TQLAUNCH.EXE"},
      {u"L2.EXE", u"C:\\KX", u"", ""},
      {u"", u"KX", u"TQLAUNCH.EXE", ""},  // a relative install directory gives a relative default
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tq::ToUtf8(c.named) + " | " + tq::ToUtf8(c.defaultName));
    DriverValue(u"TQLNCH", c.named);
    DriverValue(u"InstallPath", c.install);
    tq::Text260 path;
    EXPECT_EQ(FindDriverFile(sources_, u"TQLNCH", c.defaultName, kDriver, kModel, kPrinter, path),
              c.expected.empty() ? 0 : 1);
    EXPECT_EQ(Text(path), c.expected);
  }
}

TEST_F(ProfileRules, ProfileIsAnExistingProfileValueElseTheProfileKeysValueUntested) {
  files_.existing = {u"C:\\KX\\PROFILE.DAT"};
  question_.values[{u"Software\\TOLVA\\KVX3\\Profile", kModel}] = u"C:\\KX\\MISSING.DAT";
  tq::Text260 path;
  DriverValue(u"Profile", u"C:\\KX\\PROFILE.DAT");
  EXPECT_EQ(GetDatPath(sources_, kDriver, kModel, kPrinter, path), 1);
  EXPECT_EQ(Text(path), "C:\\KX\\PROFILE.DAT");
  files_.existing.insert(u"PROFILE.DAT");  // relative, so passed over although it is there
  for (const std::u16string_view passedOver : {u"C:\\KX\\GONE.DAT", u"PROFILE.DAT"}) {
    SCOPED_TRACE(tq::ToUtf8(passedOver));
    DriverValue(u"Profile", passedOver);
    EXPECT_EQ(GetDatPath(sources_, kDriver, kModel, kPrinter, path), 1);
    EXPECT_EQ(Text(path), "C:\\KX\\MISSING.DAT");
  }
  EXPECT_EQ(GetDatPath(sources_, kDriver, u"TM-200", kPrinter, path), 0);
  EXPECT_EQ(Text(path), "");
}

TEST_F(ProfileRules, ModulePathPutsTheInstallDirectoryOrAPeriodBeforeTheProfilesName) {
  files_.existing = {u"C:\\KX", u"C:\\KX\\PROFILE.DAT"};
  DriverValue(u"Profile", u"C:\\KX\\PROFILE.DAT");
  // With the period in front, 258 characters make 259, which still fits. A name of 259 is refused
  // when it is read, before any joining.
  const std::u16string name258(258, u'N');
  const std::u16string name259(259, u'N');
  const struct {
    std::u16string_view install;
    std::u16string prnDll;
    std::string expected;
  } cases[] = {
      {u"C:\\KX", u"TQPRN.DLL", "C:\\KX\\TQPRN.DLL"},
      {u"", u"\\TQPRN.DLL", ".\\TQPRN.DLL"},
      {u"", u"TQPRN.DLL", ".TQPRN.DLL"},
      {u"C:\\KX", u"", ""},
      {u"", name258, "." + tq::ToUtf8(name258)},
      {u"", name259, ""},  // a value that fills the buffer may have been cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(tq::ToUtf8(c.prnDll).substr(0, 12));
    DriverValue(u"InstallPath", c.install);
    // The section is the model and the file is the profile path found through "Profile", so a
    // wrong profile or model would find no name.
    files_.profile[{u"C:\\KX\\PROFILE.DAT", kModel, u"PrnDll"}] = c.prnDll;
    tq::Text260 path;
    EXPECT_EQ(GetPrnDllPath(sources_, kDriver, kModel, kPrinter, path), c.expected.empty() ? 0 : 1);
    EXPECT_EQ(Text(path), c.expected);
  }
  files_.profile[{u"C:\\KX\\PROFILE.DAT", kModel, u"BmpDll"}] = u"TQBMP.DLL";
  files_.resDll = u"TQRES.DLL";
  // The last case above left the install path empty, so it has to be set again for the bitmap and
  // resource modules.
  DriverValue(u"InstallPath", u"C:\\KX");
  tq::Text260 path;
  EXPECT_EQ(GetBmpDllPath(sources_, kDriver, kModel, kPrinter, path), 1);
  EXPECT_EQ(Text(path), "C:\\KX\\TQBMP.DLL");
  EXPECT_EQ(GetResDllPath(sources_, kDriver, kModel, kPrinter, path), 1);
  EXPECT_EQ(Text(path), "C:\\KX\\TQRES.DLL");
  // The profile and the install path are still good, so only the missing resource name can cause
  // the failure.
  files_.resDll.clear();
  EXPECT_EQ(GetResDllPath(sources_, kDriver, kModel, kPrinter, path), 0);
}

TEST_F(ProfileRules, APrinterNameAsksThePrinterWayAndTheModelAlwaysSo) {
  DriverValue(u"ModelID", u"TM-100");
  tq::Text260 text;
  EXPECT_EQ(GetDriverRegString(sources_, u"ModelID", kDriver, kModel, kPrinter, text), 1);
  EXPECT_EQ(GetDriverRegString(sources_, u"ModelID", kDriver, kModel, u"", text), 1);
  EXPECT_EQ(GetModelID(sources_, kPrinter, kDriver, text), 1);
  EXPECT_EQ(Text(text), "TM-100");
  EXPECT_EQ(GetModelID(sources_, u"", kDriver, text), 1);
  EXPECT_EQ(Text(text), "");
  // Four calls but three questions: the last GetModelID has no printer name and asks nothing. The
  // second entry is the driver way, taken by GetDriverRegString when the printer name is empty.
  EXPECT_EQ(question_.asked,
            (std::vector<std::u16string>{u"printer KX Printer", u"driver KX Driver",
                                         u"printer KX Printer"}));
}

}  // namespace
