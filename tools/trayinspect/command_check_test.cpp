// Starts the built trayinspect program's check on copies of the kit's setup data and profile, each
// broken in one place by the test, and compares its findings with those of the unbroken copy.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "scratch_file_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the real program through the shell and compares what it prints, line by line, with what one
// deliberate edit should add. The fixture loads the unbroken setup data and profile; a test edits
// copies of them, and Check writes these into the scratch package, starts the program there and
// returns an Outcome. The broken-copy tests first run the unbroken pair and subtract its findings,
// so that only the new ones are judged. Expected line numbers are mostly computed from the edited
// text with LineOf, which keeps them right when the kit's files change.
struct Outcome {
  int exitCode = -1;
  std::vector<std::string> lines;  // the findings and, last, the summary
};

// A file that cannot be opened gives an empty string, not an error, so callers that need the
// content must test for that.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The package's files as the kit installs them; the native build checks only that they exist.
constexpr const char* kPackageFiles[] = {
    "TQKXDRV.DLL", "TQKXDATA.INI", "TQLAUNCH.EXE", "TQCOMP.EXE",   "TQDRVUPD.EXE", "TQUTIL.DLL",
    "TQPRN.DLL",   "TQBMP.DLL",    "TQRESENG.DLL", "TQRESDEU.DLL", "TQRESJPN.DLL", "TQADDON1.DLL"};

class CheckCommandTest : public tqtest::ScratchFileTest {
 protected:
  void SetUp() override {
    ScratchFileTest::SetUp();
    std::filesystem::create_directories(directory_ / "pkg");
    setupData_ = Slurp(std::filesystem::path(TQ_KIT_SOURCE_DIR) / "driver" / "TQKXSETUP.INF");
    profile_ = Slurp(std::filesystem::path(TQ_KIT_SOURCE_DIR) / "profile" / "TQKXPROF.DAT");
    // An empty text means that the kit's source was not found. The fatal assertion keeps the test
    // body from running, where every edit would fail with a misleading message.
    ASSERT_FALSE(setupData_.empty());
    ASSERT_FALSE(profile_.empty());
    // The modules of sixteen languages the profile names are not in this list. Their absence
    // causes sixteen of the warnings the unbroken package gives.
    for (const char* name : kPackageFiles) {
      std::ofstream(directory_ / "pkg" / name, std::ios::binary) << "stand-in";
    }
  }
  // An empty name gives the folder itself with a trailing separator, which is what Check passes to
  // cd.
  std::string Pkg(const std::string& name) const { return (directory_ / "pkg" / name).string(); }

  // Writes both files into the package and runs the check on it from inside the package's folder,
  // where every relative name the package gives finds its file.
  Outcome Check(const std::string& setupData, const std::string& profile,
                const std::vector<std::string>& extra = {}) {
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the program starts. Opening it also truncates what the previous case wrote.
    std::ofstream(Pkg("TQKXSETUP.INF"), std::ios::binary) << setupData;
    std::ofstream(Pkg("TQKXPROF.DAT"), std::ios::binary) << profile;
    // The single quotes keep a path with blanks in one piece, so neither a path nor an extra
    // argument may contain a single quote. The program starts only if cd succeeds.
    std::string command = "cd '" + Pkg("") + "' && '" + TRAYINSPECT_PATH +
                          "' check --setup-data '" + Pkg("TQKXSETUP.INF") + "'";
    for (const std::string& arg : extra) {
      command += " '" + arg + "'";
    }
    const std::filesystem::path out = directory_ / "stdout";
    command += " >'" + out.string() + "' 2>'" + (directory_ / "stderr").string() + "'";
    Outcome outcome;
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code: on the usual platforms an exit code of 1
    // arrives as 256. A shell that did not exit normally leaves -1, which matches no expected
    // code.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream text(Slurp(out));
    // getline drops the line ends and yields no empty line after a final one, so the last element
    // is the summary itself.
    for (std::string line; std::getline(text, line);) {
      outcome.lines.push_back(line);
    }
    return outcome;
  }

  // The unbroken texts, read once in SetUp. Tests must leave them unchanged, because baselines and
  // expected line numbers are taken from them.
  std::string setupData_;
  std::string profile_;
};

// Replaces the one occurrence of `from` in `text`.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
  // A missing `from` is reported and the text comes back unchanged, so the case goes on and
  // usually fails again further down. In that case at + 1 wraps to 0 and the second search finds
  // nothing either, so only the first expectation complains. If there are several occurrences, the
  // first is replaced.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "not unique: " << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The 1-based line of the one occurrence of `text`.
std::size_t LineOf(const std::string& file, const std::string& text) {
  const std::size_t at = file.find(text);
  return at == std::string::npos
             ? 0
             : static_cast<std::size_t>(std::count(file.begin(), file.begin() + at, '\n')) + 1;
}

// Leaves out the summary in the last line. The test for emptiness is needed because end() - 1 is
// undefined on an empty vector, as when the program printed nothing.
std::vector<std::string> Findings(const Outcome& outcome) {
  return {outcome.lines.begin(),
          outcome.lines.empty() ? outcome.lines.end() : outcome.lines.end() - 1};
}

TEST_F(CheckCommandTest, TheKitsPackageHasNoErrorsOnlyItsDeliberateQuirks) {
  // The whole list is compared, order included: first the setup data's finding, then the languages
  // in the order given below. A new quirk in the kit's files must therefore be added here at its
  // place.
  const Outcome outcome = Check(setupData_, profile_);
  EXPECT_EQ(outcome.exitCode, 0);
  ASSERT_FALSE(outcome.lines.empty());
  const std::string sd = Pkg("TQKXSETUP.INF");
  std::vector<std::string> expected = {
      sd + ":" + std::to_string(LineOf(setupData_, "REGENTER=MenuKey,\"930\"")) +
      ": warning: entry 930: utility number 6 is never called (only 1, 2, 3 and 11 are): a click "
      "loads the module and does nothing"};
  // Languages whose modules come with language packs.
  for (const char* language : {"FRA", "ITA", "ESN", "NLD", "PTB", "PTG", "SVE", "DAN", "NOR", "FIN",
                               "PLK", "CSY", "RUS", "CHS", "CHT", "KOR"}) {
    const std::string module = std::string("TQRES") + language + ".DLL";
    // The leading line end ties the search to the start of a line, so that "FRA=" inside another
    // name does not match. It belongs to the line before, hence the + 1.
    expected.push_back(Pkg("TQKXPROF.DAT") + ":" +
                       std::to_string(LineOf(profile_, std::string("\n") + language + "=") + 1) +
                       ": warning: language \"" + language + "\": its module \"" + module +
                       "\" is not in the profile's folder: its users get US English or the first "
                       "language whose module is present");
  }
  EXPECT_EQ(Findings(outcome), expected);
  // One utility warning and sixteen language warnings make 17. The JSON test relies on the same
  // number.
  EXPECT_EQ(outcome.lines.back(), "0 errors, 17 warnings");
}

TEST_F(CheckCommandTest, EachBrokenCopyGivesExactlyItsFinding) {
  // One replacement in one of the two files, and the finding it must add. `from` must occur
  // exactly once in the unbroken file, and `lineMark` is searched for after the edit, so it may be
  // text that only the broken copy holds.
  struct Case {
    bool inProfile;  // else the setup data is broken
    std::string from;
    std::string to;
    std::string lineMark;  // the finding's line is the line of this text in the broken copy
    std::string severity;
    std::string says;  // a part of the message
    // Not empty: a part of the second finding the fault brings, an error on whatever line.
    std::string alsoSays = {};
  };
  const std::string menu = "REGENTER=MenuKey,";
  // Entry 923 once the update program has another name: started as a plain program, which the
  // tray refuses.
  const std::string updateEntryRefused =
      "entry 923: the program \"%sTQDRVUPD.EXE\" (the parameter up to its first blank) is not an "
      "absolute path: the tray does not start it";
  // The mark need not be the edited text. Giving the network key the path of the ink key puts the
  // finding on the REGPATH=NetKey line, which is not the text replaced. In the separator rows
  // "3,5" becomes "3,12", whose second field exceeds the 10 entries shown. The rows with 300
  // characters go past length limits: a name of 300 N is expected back as 255 N and ".EXE".
  const Case cases[] = {
      {false, "\"Company\",\"TOLVA\"", "Company,\"TOLVA\"", "Company,\"TOLVA\"", "warning",
       "value name is missing, empty or not in double quotes"},
      {false, "\"Community\",\"public\"", "\"Community\",\"http://public\"", "http:", "warning",
       "has no data"},
      {false, "\"JobMonitor\",0,WIN9X", "\"JobMonitor\",0,WIN95", "WIN95", "warning",
       "condition \"WIN95\" is not known"},
      {false, "\"HelpFile\",DRIVERDIR", "\"HelpFile\",driverdir", "driverdir", "warning",
       "data gives no text"},
      {false, "REGENTER=DrvKey,\"Family\"", "REGENTER DrvKey,\"Family\"", "REGENTER DrvKey",
       "warning", "not a NAME=VALUE line"},
      {false, "REGENTER=DrvKey,\"Family\"", "REGENTR=DrvKey,\"Family\"", "REGENTR=", "warning",
       "key \"REGENTR\" is not read"},
      {false, "\"ServiceName\",\"TQKXSVC\"", "\"Company\",\"TQKXSVC\"", "\"Company\",\"TQKXSVC\"",
       "warning", "is already given on line"},
      {false, "REGENTER=DrvKey,\"Family\"", "REGENTER=DrvKy,\"Family\"", "DrvKy", "warning",
       "declared by no REGPATH line"},
      {false, "Sample Driver\\Network\"", "Sample Driver\\Ink\"", "REGPATH=NetKey", "warning",
       "key already declared on line"},
      {false, "\"Separators\",\"3,5\"", "\"Separators\",\"3,12\"", "MenuKey,\"Separators\"",
       "warning", "field 2, 12, is past the 10 entries shown"},
      {false, "\"Separators\",\"3,5\"", "\"Separators\",\"3,x,5\"", "MenuKey,\"Separators\"",
       "warning",
       "field 2 is no positive number: it places no separator and blocks the 1 after it"},
      {false, "\"Separators\",\"3,5\"", "\"Separators\",\"3," + std::string(260, '0') + "\"",
       "MenuKey,\"Separators\"", "error", "adds no extra entries at all"},
      {false, "TQUTIL.DLL /U2\"", "TQUTIL.DLL /u2\"", "/u2", "error", "without \" /U\""},
      {false, "\"\\TQUTIL.DLL /U2\"", "\"\\SUB\\TQUTIL.DLL /U2\"", "SUB", "error",
       "the utility module"},
      // Started as a plain program, its program "%stqdrvupd.exe" is refused.
      {false, "\"%sTQDRVUPD.EXE", "\"%stqdrvupd.exe", "tqdrvupd", "error",
       "drawn with the shield but started as a plain program",
       "\"%stqdrvupd.exe\" (the parameter up to its first blank) is not an absolute path"},
      {false, "\"%sTQDRVUPD.EXE /UPDATE /MODEL=KX\"", "DRIVERDIR+\"\\TQDRVUPD.EXE /UPDATE\"",
       "\\TQDRVUPD.EXE /UPDATE\"", "warning", "has no \"%s\""},
      {false, "\"921\",DRIVERDIR+\"\\TQCOMP.EXE\"", "\"921\",DRIVERDIR+\"\\TQCOMP2.EXE\"",
       "TQCOMP2", "error", "does not exist"},
      {false, "DRIVERDIR+\"\\TQCOMP.EXE /GUIDE /PAGE=start\"", "\" TQCOMP.EXE /GUIDE\"",
       "\" TQCOMP.EXE /GUIDE\"", "error", "begins with a blank"},
      {false, "\"TQLNCH\",DRIVERDIR+\"\\TQLAUNCH.EXE\"", "\"TQLNCH\",DRIVERDIR+\"\\TQLNCH2.EXE\"",
       "TQLNCH2", "warning", "which does not exist: the tray starts"},
      {false, "\"DriverUpdateName\",DRIVERDIR+\"\\TQDRVUPD.EXE\"",
       "\"DriverUpdateName\",DRIVERDIR+\"\\TQDRVUPD2.EXE\"", "TQDRVUPD2", "error",
       "the driver-update program", updateEntryRefused},
      // Relative paths, each of which names a file of the current directory: the tray refuses them.
      {false, "\"921\",DRIVERDIR+\"\\TQCOMP.EXE\"", "\"921\",\"TQCOMP.EXE\"",
       "\"921\",\"TQCOMP.EXE\"", "error",
       "entry 921: the program \"TQCOMP.EXE\" (the parameter up to its first blank) is not an "
       "absolute path: the tray does not start it; a click starts nothing"},
      {false, "DRIVERDIR+\"\\TQCOMP.EXE /GUIDE /PAGE=start\"", "\".\\TQCOMP.EXE /GUIDE\"",
       ".\\TQCOMP.EXE /GUIDE", "error",
       "the program \".\\TQCOMP.EXE\" (the parameter up to its first blank) is not an absolute"},
      {false, "DRIVERDIR+\"\\TQUTIL.DLL /U2\"", "\"TQUTIL.DLL /U2\"", "\"TQUTIL.DLL /U2\"", "error",
       "entry 925: the utility module \"TQUTIL.DLL\" is not an absolute path: the tray does not "
       "load it; a click does nothing"},
      {false, "\"TQLNCH\",DRIVERDIR+\"\\TQLAUNCH.EXE\"", "\"TQLNCH\",\"TQLAUNCH.EXE\"",
       "\"TQLNCH\",\"TQLAUNCH.EXE\"", "warning",
       "\"TQLNCH\" names \"TQLAUNCH.EXE\", which is not an absolute path: the tray does not start "
       "it; the tray starts \"Z:"},
      {false, "\"DriverUpdateName\",DRIVERDIR+\"\\TQDRVUPD.EXE\"",
       "\"DriverUpdateName\",\"TQDRVUPD.EXE\"", "\"DriverUpdateName\"", "error",
       "the driver-update program \"TQDRVUPD.EXE\" is not an absolute path: the tray does not hand "
       "it to the shell; the driver-update entry starts nothing",
       "entry 923: the update command's program \"TQDRVUPD.EXE\" is not an absolute path"},
      {false, "\"DriverUpdateName\",DRIVERDIR+\"\\TQDRVUPD.EXE\"",
       "\"DriverUpdateName\",DRIVERDIR+\"\\" + std::string(300, 'N') + ".EXE\"",
       "\"DriverUpdateName\"", "warning",
       "which the tray cuts: it looks for \"" + std::string(255, 'N') + ".EXE\" in the entries",
       updateEntryRefused},
      {false, "\"DriverUpdateName\",DRIVERDIR+\"\\TQDRVUPD.EXE\"",
       "\"DriverUpdateName\",DRIVERDIR+\"\\" + std::string(300, 'N') + "." + std::string(300, 'E') +
           "\"",
       "\"DriverUpdateName\"", "warning", "gives no program name of less than 260 characters",
       updateEntryRefused},
      // A long entry is still shown; only the ink-order and update tests pass it over.
      {false, "\"921\",DRIVERDIR+\"\\TQCOMP.EXE\"",
       "\"921\",DRIVERDIR+\"\\TQCOMP.EXE /" + std::string(300, 'x') + "\"", "TQCOMP.EXE /xxx",
       "warning", "characters long: the tray shows the entry, but"},
      {false, "\"DepExe\",DRIVERDIR+\"\\TQCOMP.EXE\"", "\"DepExe\",\"TQCOMP.EXE\"", "\"DepExe\"",
       "warning", "knows no ink-order entry"},
      {false, "\"KvxV5MapFile_Ink\",WIN2KLATER", "5,WIN2KLATER", "5,WIN2KLATER", "warning",
       "\"MapFileName\" is a number"},
      {true, "KX-1000\nPrnDll=", "KX-1000\nPrnDlx=", "[KX-1000]", "error", "no \"PrnDll\""},
      {true, "BmpDll=TQBMP.DLL\n; Tray", "BmpDll=TQBMPX.DLL\n; Tray", "TQBMPX", "warning",
       "the bitmap module"},
      {true, "[DEU]\nResDll=", "[DEU]\nResDl=", "\nDEU=", "warning",
       "language \"DEU\" has no \"ResDll\""},
  };
  // Findings are compared as whole lines, line number included. An edit that added or removed a
  // line above a known finding would shift that number and make the old finding look new, so the
  // replacements keep the number of line ends. A baseline finding that disappears is not noticed
  // here.
  const Outcome baseline = Check(setupData_, profile_);
  const std::set<std::string> known(baseline.lines.begin(), baseline.lines.end());
  for (const Case& c : cases) {
    // Some replacements are hundreds of characters long; the first 60 are enough to tell which
    // case failed.
    SCOPED_TRACE(c.to.substr(0, 60));
    const std::string setupData = c.inProfile ? setupData_ : Edit(setupData_, c.from, c.to);
    const std::string profile = c.inProfile ? Edit(profile_, c.from, c.to) : profile_;
    const Outcome outcome = Check(setupData, profile);
    std::vector<std::string> added;
    for (const std::string& line : Findings(outcome)) {
      if (known.count(line) == 0) {
        added.push_back(line);
      }
    }
    // Stops the whole test at the first case with a wrong count, because the lookup of the second
    // finding below indexes `added` and needs exactly two elements when alsoSays is set.
    ASSERT_EQ(added.size(), c.alsoSays.empty() ? 1u : 2u) << ::testing::PrintToString(added);
    const std::string& broken = c.inProfile ? profile : setupData;
    std::size_t line = LineOf(broken, c.lineMark);
    // A mark such as "\nDEU=" starts with a line end to match only at the start of a line. LineOf
    // then returns the line before, so one is added.
    if (c.lineMark.front() == '\n') {
      ++line;
    }
    const std::string where = Pkg(c.inProfile ? "TQKXPROF.DAT" : "TQKXSETUP.INF") + ":" +
                              std::to_string(line) + ": " + c.severity + ": ";
    // The file, line and severity must open the finding, while the message part may stand anywhere
    // in it. Matching by content leaves the order of two findings open.
    const auto main = std::find_if(added.begin(), added.end(), [&](const std::string& finding) {
      return finding.rfind(where, 0) == 0 && finding.find(c.says) != std::string::npos;
    });
    EXPECT_NE(main, added.end()) << where << c.says << "\n" << ::testing::PrintToString(added);
    if (!c.alsoSays.empty() && main != added.end()) {
      // With exactly two findings, the other one is whichever position `main` does not hold. Its
      // line is not compared, only its text and that it is an error.
      const std::string& other = added[main == added.begin() ? 1 : 0];
      EXPECT_NE(other.find(c.alsoSays), std::string::npos) << other;
      EXPECT_NE(other.find(": error: "), std::string::npos) << other;
    }
    // The unbroken package has no errors, so exit code 1 must come from this edit. A case with a
    // second finding expects 1 even when its own severity is a warning, since that second finding
    // is an error.
    EXPECT_EQ(outcome.exitCode, c.severity == "error" || !c.alsoSays.empty() ? 1 : 0);
  }
}

// Paths that only the current directory gives a meaning: the check runs where each names a file,
// and reports them as the tray treats them, refused.
TEST_F(CheckCommandTest, PathsBuiltWithoutAnAbsoluteFolderAreRefusedThoughTheirFilesAreThere) {
  using Edits = std::vector<std::pair<std::string, std::string>>;
  // Unlike the single replacements of the previous test, a case here may need several edits, in
  // both files, before the relative path comes about.
  struct Case {
    const char* label;
    Edits setupData;
    Edits profile;
    std::vector<std::string> says;  // a part of each added finding, in the order they are listed
  };
  const Case cases[] = {
      {"the install directory is missing: the module paths begin with the period",
       {{"\"InstallPath\",DRIVERDIR,WINNT", "\"InstallPath\",DRIVERDIR+\"\\gone\",WINNT"}},
       {{"KX-1000\nPrnDll=TQPRN.DLL\nBmpDll=TQBMP.DLL",
         "KX-1000\nPrnDll=\\TQPRN.DLL\nBmpDll=\\TQBMP.DLL"},
        {"[ENG]\nResDll=TQRESENG.DLL", "[ENG]\nResDll=\\TQRESENG.DLL"}},
       {"TQKXPROF.DAT:9: error: the printer module \".\\TQPRN.DLL\" is not an absolute path: the "
        "tray does not load it; a printer's new monitoring target gets no defaults",
        "TQKXPROF.DAT:10: warning: the bitmap module \".\\TQBMP.DLL\" is not an absolute path: the "
        "tray does not load it; the icons and pictures come from the resource module",
        ".\\TQRESENG.DLL: error: the resource module is not an absolute path: the tray does not "
        "load it; the tray shows \"no file\" and does not start"}},
      {"the profile named relatively in the driver key and the profile key",
       {{"\"Profile\",DRIVERDIR+\"\\TQKXPROF.DAT\"", "\"Profile\",\"TQKXPROF.DAT\""},
        {"ProfKey,\"KX-1000\",DRIVERDIR+\"\\TQKXPROF.DAT\"",
         "ProfKey,\"KX-1000\",\"TQKXPROF.DAT\""}},
       {},
       {"TQKXSETUP.INF:" + std::to_string(LineOf(setupData_, "ProfKey,\"KX-1000\"")) +
        ": error: the driver profile \"TQKXPROF.DAT\" is not an absolute path: the tray reads "
        "whatever that names from the folder it runs in"}},
  };
  const Outcome baseline = Check(setupData_, profile_);
  const std::set<std::string> known(baseline.lines.begin(), baseline.lines.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string setupData = setupData_;
    // Each edit works on the result of the one before, so its `from` must be unique in the text as
    // it stands by then.
    for (const auto& [from, to] : c.setupData) {
      setupData = Edit(setupData, from, to);
    }
    std::string profile = profile_;
    for (const auto& [from, to] : c.profile) {
      profile = Edit(profile, from, to);
    }
    const Outcome outcome = Check(setupData, profile);
    std::vector<std::string> added;
    for (const std::string& line : Findings(outcome)) {
      if (known.count(line) == 0) {
        added.push_back(line);
      }
    }
    // Equal sizes are required before the loop below uses one index for both lists. The comparison
    // goes by position, so `says` must follow the order in which the program reports.
    ASSERT_EQ(added.size(), c.says.size()) << ::testing::PrintToString(added);
    for (std::size_t i = 0; i < added.size(); ++i) {
      EXPECT_NE(added[i].find(c.says[i]), std::string::npos) << added[i];
    }
    EXPECT_EQ(outcome.exitCode, 1);
  }
}

TEST_F(CheckCommandTest, JsonCarriesTheSameFindingsAndBadUsageIsRefused) {
  const std::string broken =
      Edit(setupData_, "\"921\",DRIVERDIR+\"\\TQCOMP.EXE\"", "\"921\",DRIVERDIR+\"\\TQCOMP2.EXE\"");
  const Outcome json = Check(broken, profile_, {"--json"});
  EXPECT_EQ(json.exitCode, 1);
  ASSERT_EQ(json.lines.size(), 1u);
  // The line and severity are matched as one piece, which also fixes their order in the JSON and
  // ties the error to the edited line.
  EXPECT_NE(json.lines[0].find("\"line\":" + std::to_string(LineOf(broken, "TQCOMP2")) +
                               ",\"severity\":\"error\""),
            std::string::npos);
  // The edit adds one error to the 17 warnings of the unbroken package. The closing brace makes
  // the counts the end of their object.
  EXPECT_NE(json.lines[0].find("\"errors\":1,\"warnings\":17}"), std::string::npos);

  // The printer form needs the Windows build; a missing file is an error of the package.
  EXPECT_EQ(
      std::system(
          (std::string("'") + TRAYINSPECT_PATH + "' check 'Some Printer' 2>/dev/null").c_str()) >>
          8,
      2);
  // The earlier run left this file behind, so it must be removed to be missing. That is reported
  // as a finding with exit code 1, whereas refused usage gives 2.
  std::filesystem::remove(Pkg("TQKXSETUP.INF"));
  const std::string missing = Pkg("TQKXSETUP.INF");
  const int status = std::system(
      (std::string("'") + TRAYINSPECT_PATH + "' check --setup-data '" + missing + "' >/dev/null")
          .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
