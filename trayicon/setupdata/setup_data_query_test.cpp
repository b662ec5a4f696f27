// Locating a setup-data file from the spooler's driver information, with the spooler and the data
// file's values answered from tables.
#include "setupdata/setup_data_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_util.h"
#include "fake_spooler.h"
#include "setupdata/setup_data.h"
#include "test_text.h"

namespace {

using tqtest::U8;

using tq::DriverInfo;

// The query keeps references to the system and the spooler it is given, so these three live at
// namespace scope and outlast each query built on them. Fixed answers keep the results independent
// of the machine that runs the tests.
const tq::FixedSystemInfo kNt({tq::kPlatformNt, 6, 1}, u"C:\\windows\\system32");
const tq::FixedSystemInfo kWin9x({tq::kPlatformWin9x, 4, 10}, u"C:\\WINDOWS\\SYSTEM");
// The version query itself fails here, so the family is unknown; the family table below shows that
// this is handled like a system other than NT.
const tq::FixedSystemInfo kNoVersion({}, u"C:\\windows\\system32", /*versionAnswers=*/false);

// A view, so each SetValue call makes a std::u16string of it explicitly; the language has no
// implicit conversion.
constexpr std::u16string_view kNtSection = tq::kDataFileSection;

using tqtest::FakeSpooler;

// Where the printer way finds the directory, the data file and the setup-data file, for the forms
// the spooler may report the driver and data file in.
TEST(SetupDataLocating, PrinterWayBuildsPathsFromTheDriverInformation) {
  struct Case {
    const char* what;
    std::u16string driverPath;
    std::u16string dataFile;
    std::u16string directory;
    // The value is registered under exactly this path, so a query that builds the data file's path
    // differently finds no setup-data name.
    std::u16string dataFilePath;  // where SADatI is read
    std::u16string setupDataFile;
  };
  // The directory is what precedes the driver path's last backslash: C:\spool\3\TQKXDRV.DLL gives
  // C:\spool\3, and a bare TQKXDATA.INI becomes C:\spool\3\TQKXDATA.INI. With no backslash the
  // whole text stays, hence TQKXDRV.DLL\TQKXDATA.INI. With no directory, no backslash is put in
  // front of the name.
  const Case cases[] = {
      {"data file with directory", u"C:\\spool\\3\\TQKXDRV.DLL", u"C:\\spool\\3\\TQKXDATA.INI",
       u"C:\\spool\\3", u"C:\\spool\\3\\TQKXDATA.INI", u"C:\\spool\\3\\TQKXSETUP.INF"},
      {"bare data file goes into the driver's directory", u"C:\\spool\\3\\TQKXDRV.DLL",
       u"TQKXDATA.INI", u"C:\\spool\\3", u"C:\\spool\\3\\TQKXDATA.INI",
       u"C:\\spool\\3\\TQKXSETUP.INF"},
      {"data file elsewhere; setup data still beside the driver", u"C:\\spool\\3\\TQKXDRV.DLL",
       u"D:\\data\\TQKXDATA.INI", u"C:\\spool\\3", u"D:\\data\\TQKXDATA.INI",
       u"C:\\spool\\3\\TQKXSETUP.INF"},
      {"driver path without backslash is the directory", u"TQKXDRV.DLL", u"TQKXDATA.INI",
       u"TQKXDRV.DLL", u"TQKXDRV.DLL\\TQKXDATA.INI", u"TQKXDRV.DLL\\TQKXSETUP.INF"},
      {"no driver path: names stand alone", u"", u"TQKXDATA.INI", u"", u"TQKXDATA.INI",
       u"TQKXSETUP.INF"},
      {"no data file: no setup data", u"C:\\spool\\3\\TQKXDRV.DLL", u"", u"C:\\spool\\3", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new spooler for each row, so values and request counts of one row cannot reach the next.
    FakeSpooler spooler;
    spooler.printers[u"KX"] = {u"TOLVA KX Sample Driver", c.driverPath, c.dataFile};
    // In the last row the path is empty, so the value sits under an empty path; the query must
    // still report no setup data.
    spooler.SetValue(c.dataFilePath, std::u16string(kNtSection), u"SADatI", u"TQKXSETUP.INF");
    const CSetupDataQuery query(kNt, spooler);

    tq::Text260 text;
    // The result must agree with the text: without a driver path this is false, although the data
    // file is still found by the next call.
    EXPECT_EQ(query.GetDriverDirectory(u"KX", text), !c.directory.empty());
    EXPECT_EQ(U8(text.View()), U8(c.directory));
    EXPECT_EQ(query.GetDriverDataFile(u"KX", text), !c.dataFilePath.empty());
    EXPECT_EQ(U8(text.View()), U8(c.dataFilePath));
    EXPECT_TRUE(query.GetDriverName(u"KX", text));
    EXPECT_EQ(U8(text.View()), "TOLVA KX Sample Driver");

    // Every operation asks the spooler once, afresh.
    spooler.printerRequests = 0;
    EXPECT_EQ(query.GetSetupDataFile(u"KX", text), !c.setupDataFile.empty());
    EXPECT_EQ(U8(text.View()), U8(c.setupDataFile));
    EXPECT_EQ(spooler.printerRequests, 1);
    // Only the request count matters here, so the load's result is left unchecked. The count goes
    // from 1 to 2 because the load locates the file again instead of reusing the previous answer.
    CSetupData data(kNt);
    query.LoadForPrinter(data, u"KX");
    EXPECT_EQ(spooler.printerRequests, 2);
  }
}

// Both failing names go through the four locating calls, which must return false and leave nothing
// from an earlier use in the output.
TEST(SetupDataLocating, PrinterWayFailsForUnknownAndEmptyPrinters) {
  FakeSpooler spooler;
  const CSetupDataQuery query(kNt, spooler);
  for (const char16_t* name : {u"", u"KX Unknown"}) {
    tq::Text260 text;
    // Filled beforehand so that an output left untouched by a failing call shows up as an error.
    text.Assign(u"left over");
    EXPECT_FALSE(query.GetDriverDirectory(name, text));
    EXPECT_TRUE(text.Empty());
    EXPECT_FALSE(query.GetDriverDataFile(name, text));
    EXPECT_FALSE(query.GetDriverName(name, text));
    EXPECT_FALSE(query.GetSetupDataFile(name, text));
    EXPECT_TRUE(text.Empty());
  }
  // An empty name is refused before the spooler is asked.
  EXPECT_EQ(spooler.printerRequests, 4);
}

// The limit applies to each finished path, so the directory and data file can be found while the
// longer setup-data path is refused rather than cut short.
TEST(SetupDataLocating, PathsThatDoNotFit260CharactersCountAsNone) {
  FakeSpooler spooler;
  // The driver path comes to 243 + 12 = 255 characters and the data file to 243 + 13 = 256, so
  // both fit. The 30-character setup-data name and its backslash make 274, which does not.
  const std::u16string longDir = u"C:\\" + std::u16string(240, u'd');  // 243 characters
  spooler.printers[u"KX"] = {u"D", longDir + u"\\TQKXDRV.DLL", longDir + u"\\TQKXDATA.INI"};
  spooler.SetValue(longDir + u"\\TQKXDATA.INI", std::u16string(kNtSection), u"SADatI",
                   u"TQKXSETUP-WITH-A-LONG-NAME.INF");
  const CSetupDataQuery query(kNt, spooler);
  tq::Text260 text;
  EXPECT_TRUE(query.GetDriverDirectory(u"KX", text));
  EXPECT_TRUE(query.GetDriverDataFile(u"KX", text));
  text.Assign(u"left over");
  EXPECT_FALSE(query.GetSetupDataFile(u"KX", text));
  EXPECT_TRUE(text.Empty());
}

// Which value of the data file names the setup-data file, by the system's family.
TEST(SetupDataLocating, DataFileValueByFamily) {
  struct Case {
    const char* what;
    const tq::SystemInfo* system;
    std::u16string sadati;  // empty: not in the file
    std::u16string list52;  // empty: not in the file
    std::u16string expected;
    // Compared as a whole list, so it shows both that the other family's value is never consulted
    // and that the right one is read only once.
    std::vector<std::u16string> keysRead;
  };
  // 60 + 10 = 70 characters; the cut to 63 keeps the 60 x's and "ABC", losing the extension.
  const std::u16string over63 = std::u16string(60, u'x') + u"ABCDEF.INF";
  // For the list, the text before the first comma is the name: "OTHER.INF,A.DLL,B.DAT" gives
  // OTHER.INF. ",A.DLL" gives an empty name, which must yield no file rather than the bare
  // directory.
  const Case cases[] = {
      {"NT reads SADatI only",
       &kNt,
       u"TQKXSETUP.INF",
       u"OTHER.INF,A.DLL",
       u"C:\\d\\TQKXSETUP.INF",
       {u"SADatI"}},
      {"NT never falls back to 52", &kNt, u"", u"OTHER.INF", u"", {u"SADatI"}},
      {"9x reads the first item of 52",
       &kWin9x,
       u"TQKXSETUP.INF",
       u"OTHER.INF,A.DLL,B.DAT",
       u"C:\\d\\OTHER.INF",
       {u"52"}},
      {"9x with a single item", &kWin9x, u"", u"OTHER.INF", u"C:\\d\\OTHER.INF", {u"52"}},
      {"9x never falls back to SADatI", &kWin9x, u"TQKXSETUP.INF", u"", u"", {u"52"}},
      {"9x with an empty first item names no file", &kWin9x, u"", u",A.DLL", u"", {u"52"}},
      {"an unanswered version query is not NT",
       &kNoVersion,
       u"TQKXSETUP.INF",
       u"OTHER.INF",
       u"C:\\d\\OTHER.INF",
       {u"52"}},
      {"values are cut to 63 characters",
       &kNt,
       over63,
       u"",
       u"C:\\d\\" + over63.substr(0, 63),
       {u"SADatI"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSpooler spooler;
    spooler.printers[u"KX"] = {u"KX Driver", u"C:\\d\\TQKXDRV.DLL", u"C:\\d\\TQKXDATA.INI"};
    // The same driver is both the printer's and an installed one, so the two ways must reach the
    // same file.
    spooler.drivers = {{u"KX Driver", u"C:\\d\\TQKXDRV.DLL", u"C:\\d\\TQKXDATA.INI"}};
    if (!c.sadati.empty()) {
      spooler.SetValue(u"C:\\d\\TQKXDATA.INI", std::u16string(kNtSection), u"SADatI", c.sadati);
    }
    if (!c.list52.empty()) {
      // Systems other than NT look in the section named after the driver.
      spooler.SetValue(u"C:\\d\\TQKXDATA.INI", u"KX Driver", u"52", c.list52);
    }
    const CSetupDataQuery query(*c.system, spooler);

    tq::Text260 byPrinter;
    EXPECT_EQ(query.GetSetupDataFile(u"KX", byPrinter), !c.expected.empty());
    EXPECT_EQ(U8(byPrinter.View()), U8(c.expected));
    EXPECT_EQ(spooler.keysRead, c.keysRead);

    // Cleared so that the reads of the driver way are compared on their own.
    spooler.keysRead.clear();
    tq::Text260 byDriver;
    EXPECT_EQ(query.GetSetupDataFileByDriver(u"KX Driver", byDriver), !c.expected.empty());
    EXPECT_EQ(U8(byDriver.View()), U8(c.expected));
    EXPECT_EQ(spooler.keysRead, c.keysRead);
  }
}

// The driver way takes the first installed driver of exactly the name asked.
TEST(SetupDataLocating, DriverWayWalksTheInstalledDrivers) {
  // The nameless entry would match an empty name if that were not refused first. The two entries
  // of equal name differ in directory, which shows which one was taken.
  const std::vector<DriverInfo> installed = {
      {u"", u"C:\\nameless\\X.DLL", u"C:\\nameless\\X.INI"},
      {u"TOLVA KX Sample Driver", u"C:\\first\\TQKXDRV.DLL", u"C:\\first\\TQKXDATA.INI"},
      {u"TOLVA KX Sample Driver", u"C:\\second\\TQKXDRV.DLL", u"C:\\second\\TQKXDATA.INI"},
      {u"Bare Data File", u"C:\\bare\\B.DLL", u"B.INI"},
      {u"Data Elsewhere", u"C:\\drv\\E.DLL", u"D:\\data\\E.INI"},
      {u"No Driver Path", u"", u"N.INI"},
      {u"Driver Path Alone", u"P.DLL", u"P.INI"},
      {u"No Data File", u"C:\\nodata\\N.DLL", u""},
  };
  struct Case {
    std::u16string name;
    // True when either output is non-empty, so the driver without a data file still counts as
    // found through its directory.
    bool found;
    std::u16string dataFile;
    std::u16string directory;
  };
  const Case cases[] = {
      {u"TOLVA KX Sample Driver", true, u"C:\\first\\TQKXDATA.INI", u"C:\\first"},
      {u"tolva kx sample driver", false, u"", u""},
      {u"TOLVA KX Sample", false, u"", u""},
      {u"", false, u"", u""},
      {u"Bare Data File", true, u"C:\\bare\\B.INI", u"C:\\bare"},
      {u"Data Elsewhere", true, u"D:\\data\\E.INI", u"C:\\drv"},
      {u"No Driver Path", true, u"N.INI", u""},
      {u"Driver Path Alone", true, u"P.DLL\\P.INI", u"P.DLL"},
      {u"No Data File", true, u"", u"C:\\nodata"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.name));
    FakeSpooler spooler;
    spooler.drivers = installed;
    const CSetupDataQuery query(kNt, spooler);
    tq::Text260 dataFile;
    tq::Text260 directory;
    // Even the empty name, refused before the list is asked for, must leave this output empty.
    dataFile.Assign(u"left over");
    EXPECT_EQ(query.FindInstalledDriver(c.name, dataFile, directory), c.found);
    EXPECT_EQ(U8(dataFile.View()), U8(c.dataFile));
    EXPECT_EQ(U8(directory.View()), U8(c.directory));
    // The list is asked for once, and not at all for an empty name.
    EXPECT_EQ(spooler.enumRequests, c.name.empty() ? 0 : 1);
  }
}

// The data file's own directory plays no part in the result; it only tells where the name is read.
TEST(SetupDataLocating, DriverWayJoinsTheSetupDataNameWithTheDriversDirectory) {
  FakeSpooler spooler;
  spooler.drivers = {{u"A", u"C:\\a\\A.DLL", u"D:\\data\\A.INI"},
                     {u"B", u"", u"B.INI"},
                     {u"C", u"C:\\c\\C.DLL", u""}};
  // The name may carry a subfolder, which is kept: C:\a and sub\A.INF give C:\a\sub\A.INF, not a
  // path under D:\data.
  spooler.SetValue(u"D:\\data\\A.INI", std::u16string(kNtSection), u"SADatI", u"sub\\A.INF");
  spooler.SetValue(u"B.INI", std::u16string(kNtSection), u"SADatI", u"B.INF");
  const CSetupDataQuery query(kNt, spooler);
  tq::Text260 file;
  EXPECT_TRUE(query.GetSetupDataFileByDriver(u"A", file));
  EXPECT_EQ(U8(file.View()), "C:\\a\\sub\\A.INF");
  EXPECT_TRUE(query.GetSetupDataFileByDriver(u"B", file));
  EXPECT_EQ(U8(file.View()), "B.INF");
  // A driver without a data file has no setup data, although it has a directory.
  EXPECT_FALSE(query.GetSetupDataFileByDriver(u"C", file));
  // The output still held B.INF from the previous call, so this also checks the clearing.
  EXPECT_TRUE(file.Empty());
}

// A driver list the spooler cannot give locates nothing, whatever the failed call left in it.
TEST(SetupDataLocating, DriverWayFindsNothingWhenTheListCannotBeHad) {
  FakeSpooler spooler;
  spooler.drivers = {{u"A", u"C:\\a\\A.DLL", u"C:\\a\\A.INI"}};
  spooler.SetValue(u"C:\\a\\A.INI", std::u16string(kNtSection), u"SADatI", u"A.INF");
  spooler.enumFails = true;
  const CSetupDataQuery query(kNt, spooler);
  tq::Text260 dataFile;
  tq::Text260 directory;
  EXPECT_FALSE(query.FindInstalledDriver(u"A", dataFile, directory));
  EXPECT_TRUE(dataFile.Empty());
  EXPECT_TRUE(directory.Empty());
  tq::Text260 file;
  EXPECT_FALSE(query.GetSetupDataFileByDriver(u"A", file));
  EXPECT_TRUE(file.Empty());
  EXPECT_TRUE(spooler.keysRead.empty()) << "no data file was asked";
  EXPECT_EQ(spooler.enumRequests, 2);
}

// A question with an empty input does nothing at all; one whose file cannot be had is empty.
TEST(SetupDataQuestion, EmptyInputsAndMissingFilesGiveEmptyAnswers) {
  FakeSpooler spooler;
  spooler.printers[u"KX"] = {u"KX Driver", u"C:\\d\\TQKXDRV.DLL", u"C:\\d\\TQKXDATA.INI"};
  spooler.drivers = {spooler.printers[u"KX"]};
  // Locating succeeds and gives C:\d\NO-SUCH-FILE.INF; the failure comes only when that file is to
  // be read. The test relies on no such file existing.
  spooler.SetValue(u"C:\\d\\TQKXDATA.INI", std::u16string(kNtSection), u"SADatI",
                   u"NO-SUCH-FILE.INF");
  const CSetupDataQuery query(kNt, spooler);
  struct Case {
    const char16_t* name;
    const char16_t* keyPath;
    const char16_t* valueName;
  };
  // Each row leaves exactly one of the three inputs empty, so each is checked alone.
  for (const Case& c : {Case{u"", u"Software\\K", u"V"}, Case{u"KX", u"", u"V"},
                        Case{u"KX", u"Software\\K", u""}}) {
    EXPECT_EQ(query.GetValueByPrinter(c.name, c.keyPath, c.valueName), u"");
    // The driver way needs the driver's name in place of the printer's, while an empty name stays
    // empty.
    EXPECT_EQ(query.GetValueByDriver(c.name[0] ? u"KX Driver" : u"", c.keyPath, c.valueName), u"");
  }
  // After six questions the counts are still zero, so the inputs are checked before anything is
  // located.
  EXPECT_EQ(spooler.printerRequests, 0);
  EXPECT_EQ(spooler.enumRequests, 0);
  EXPECT_TRUE(spooler.keysRead.empty());

  EXPECT_EQ(query.GetValueByPrinter(u"KX", u"Software\\K", u"V"), u"");
  EXPECT_EQ(query.GetValueByDriver(u"KX Driver", u"Software\\K", u"V"), u"");
  // The same missing file seen through the loads, which report false where the questions give
  // empty text.
  CSetupData data(kNt);
  EXPECT_FALSE(query.LoadForPrinter(data, u"KX"));
  EXPECT_FALSE(query.LoadForDriver(data, u"KX Driver"));
}

}  // namespace
