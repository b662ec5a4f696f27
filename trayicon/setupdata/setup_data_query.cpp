/*
 * Finds the setup-data file that belongs to a printer or an installed driver, and answers
 * questions from it. LocateByPrinter asks the spooler source for the printer's driver, while
 * LocateByDriver searches the installed drivers by name. Both then let ReadSetupDataName take the
 * setup-data file's name out of the driver's data file, and join it to the driver's directory. The
 * load methods hand that path and directory to a CSetupData, which the value questions then
 * search. Failure shows as false or as an empty string.
 */
#include "setupdata/setup_data_query.h"

#include <vector>

#include "base/log.h"
#include "base/path_text.h"
#include "setupdata/setup_data.h"

namespace {

constexpr std::u16string_view kNtKey = u"SADatI";
constexpr std::u16string_view kOtherKey = u"52";

// A driver file's directory: the path up to its last backslash, or the whole path without one.
std::u16string_view DriverDirectoryOf(std::u16string_view driverPath) {
  return tq::DirectoryOf(driverPath).value_or(driverPath);
}

bool HasBackslash(std::u16string_view path) {
  return path.find(u'\\') != std::u16string_view::npos;
}

// "directory\name", or the name alone when there is no directory.
bool JoinOrName(std::u16string_view directory, std::u16string_view name, tq::Text260& out) {
  // Joining with an empty directory would give "\name", a path from the drive's root, so the bare
  // name is kept instead.
  if (directory.empty()) {
    return out.Assign(name);
  }
  return out.AssignJoined({directory, u"\\", name});
}

// The first item of a comma-separated list.
std::u16string_view FirstItem(std::u16string_view list) {
  // Without a comma find gives npos and substr returns the whole list; "a.ini,b.ini" gives
  // "a.ini", and ",b.ini" gives an empty item.
  return list.substr(0, list.find(u','));
}

// The data file's full path: as reported when it has a directory, else in the driver's.
bool DataFileOf(const tq::DriverInfo& info, tq::Text260& dataFile) {
  dataFile.Clear();
  if (info.dataFile.empty()) {
    return false;
  }
  // One backslash anywhere is enough, so a relative "sub\x.dll" is also taken as it stands and not
  // placed in the driver's directory.
  if (HasBackslash(info.dataFile)) {
    return dataFile.Assign(info.dataFile);
  }
  // A bare file name lives in the driver's directory.
  return JoinOrName(DriverDirectoryOf(info.driverPath), info.dataFile, dataFile);
}

}  // namespace

CSetupDataQuery::CSetupDataQuery(const tq::SystemInfo& system, const tq::DriverInfoSource& spooler)
    : system_(system), spooler_(spooler) {}

std::u16string CSetupDataQuery::GetValueByPrinter(std::u16string_view printerName,
                                                  std::u16string_view keyPath,
                                                  std::u16string_view valueName) const {
  LogWrite(u"CSetupDataQuery::GetValueByPrinter");
  std::u16string result;
  // Empty arguments are answered before the spooler or a file is touched. Callers can't tell this
  // empty result from a failed load, a missing entry or an entry that holds a number.
  if (printerName.empty() || keyPath.empty() || valueName.empty()) {
    return result;
  }
  CSetupData data(system_);
  if (LoadForPrinter(data, printerName)) {
    result = data.FindValue(keyPath, valueName);
  }
  return result;
}

std::u16string CSetupDataQuery::GetValueByDriver(std::u16string_view driverName,
                                                 std::u16string_view keyPath,
                                                 std::u16string_view valueName) const {
  LogWrite(u"CSetupDataQuery::GetValueByDriver");
  std::u16string result;
  if (driverName.empty() || keyPath.empty() || valueName.empty()) {
    return result;
  }
  CSetupData data(system_);
  if (LoadForDriver(data, driverName)) {
    result = data.FindValue(keyPath, valueName);
  }
  return result;
}

bool CSetupDataQuery::LoadForPrinter(CSetupData& data, std::u16string_view printerName) const {
  LogWrite(u"CSetupData::LoadForPrinter");
  // Cleared before the search, because LoadFromFile, which clears too, is not reached when
  // locating fails; the caller would otherwise keep the previous load's entries.
  data.Clear();
  tq::Text260 file;
  tq::Text260 directory;
  if (!LocateByPrinter(printerName, file, directory)) {
    return false;
  }
  return data.LoadFromFile(file.View(), directory.View());
}

bool CSetupDataQuery::LoadForDriver(CSetupData& data, std::u16string_view driverName) const {
  LogWrite(u"CSetupData::LoadForDriver");
  data.Clear();
  tq::Text260 file;
  tq::Text260 directory;
  if (!LocateByDriver(driverName, file, directory)) {
    return false;
  }
  // The directory becomes the text of the driver directory macro. LocateByDriver can succeed with
  // an empty one, but the load then fails, since no REGENTER line gives an entry without it.
  return data.LoadFromFile(file.View(), directory.View());
}

bool CSetupDataQuery::GetDriverDirectory(std::u16string_view printerName,
                                         tq::Text260& directory) const {
  LogWrite(u"CSetupDataQuery::GetDriverDirectory");
  directory.Clear();
  tq::DriverInfo info;
  if (!AskPrinterDriver(printerName, info)) {
    return false;
  }
  return directory.Assign(DriverDirectoryOf(info.driverPath)) && !directory.Empty();
}

bool CSetupDataQuery::GetDriverDataFile(std::u16string_view printerName,
                                        tq::Text260& dataFile) const {
  LogWrite(u"CSetupDataQuery::GetDriverDataFile");
  dataFile.Clear();
  tq::DriverInfo info;
  return AskPrinterDriver(printerName, info) && DataFileOf(info, dataFile);
}

bool CSetupDataQuery::GetDriverName(std::u16string_view printerName,
                                    tq::Text260& driverName) const {
  LogWrite(u"CSetupDataQuery::GetDriverName");
  driverName.Clear();
  tq::DriverInfo info;
  if (!AskPrinterDriver(printerName, info)) {
    return false;
  }
  return driverName.Assign(info.name) && !driverName.Empty();
}

bool CSetupDataQuery::GetSetupDataFile(std::u16string_view printerName,
                                       tq::Text260& setupDataFile) const {
  LogWrite(u"CSetupDataQuery::GetSetupDataFile");
  tq::Text260 directory;
  return LocateByPrinter(printerName, setupDataFile, directory);
}

bool CSetupDataQuery::FindInstalledDriver(std::u16string_view driverName, tq::Text260& dataFile,
                                          tq::Text260& directory) const {
  LogWrite(u"CSetupDataQuery::FindInstalledDriver");
  dataFile.Clear();
  directory.Clear();
  std::vector<tq::DriverInfo> drivers;
  if (driverName.empty() || !spooler_.EnumDriverInfo(drivers)) {
    return false;
  }
  for (const tq::DriverInfo& driver : drivers) {
    // Names must match exactly, letter case included, unlike the folded comparisons in CSetupData.
    // The first match ends the search even if it reports no files.
    if (driver.name.empty() || driver.name != driverName) {
      continue;
    }
    directory.Assign(DriverDirectoryOf(driver.driverPath));
    if (!driver.dataFile.empty()) {
      // A bare file name with no driver path to complete it stays bare; joining it to the empty
      // directory would put a backslash in front.
      if (HasBackslash(driver.dataFile) || driver.driverPath.empty()) {
        dataFile.Assign(driver.dataFile);
      } else {
        dataFile.AssignJoined({directory.View(), u"\\", driver.dataFile});
      }
    }
    break;
  }
  // Either part alone counts as found, so true does not promise a data file; LocateByDriver
  // therefore tests dataFile and ignores this result.
  return !dataFile.Empty() || !directory.Empty();
}

bool CSetupDataQuery::GetSetupDataFileByDriver(std::u16string_view driverName,
                                               tq::Text260& setupDataFile) const {
  LogWrite(u"CSetupDataQuery::GetSetupDataFileByDriver");
  tq::Text260 directory;
  return LocateByDriver(driverName, setupDataFile, directory);
}

bool CSetupDataQuery::AskPrinterDriver(std::u16string_view printerName,
                                       tq::DriverInfo& info) const {
  return !printerName.empty() && spooler_.GetPrinterDriverInfo(printerName, info);
}

bool CSetupDataQuery::LocateByPrinter(std::u16string_view printerName, tq::Text260& setupDataFile,
                                      tq::Text260& directory) const {
  setupDataFile.Clear();
  directory.Clear();
  tq::DriverInfo info;
  tq::Text260 dataFile;
  if (!AskPrinterDriver(printerName, info) || !DataFileOf(info, dataFile)) {
    return false;
  }
  // Systems other than NT look in the section named after the printer's driver.
  const std::u16string name = ReadSetupDataName(dataFile.View(), info.name);
  // The name is checked first, so directory is filled only once a setup-data file is known to be
  // named.
  if (name.empty() || !directory.Assign(DriverDirectoryOf(info.driverPath))) {
    directory.Clear();
    return false;
  }
  // The setup-data file is looked for beside the driver, not beside the data file: driver
  // "C:\drv\a.dll" and name "b.txt" give "C:\drv\b.txt", wherever the data file lies.
  return JoinOrName(directory.View(), name, setupDataFile);
}

bool CSetupDataQuery::LocateByDriver(std::u16string_view driverName, tq::Text260& setupDataFile,
                                     tq::Text260& directory) const {
  setupDataFile.Clear();
  tq::Text260 dataFile;
  // This call also clears directory, which is not cleared here, so it must run before the first
  // return.
  FindInstalledDriver(driverName, dataFile, directory);
  if (dataFile.Empty()) {
    return false;
  }
  // Systems other than NT look in the section named by the driver name asked for.
  const std::u16string name = ReadSetupDataName(dataFile.View(), driverName);
  return !name.empty() && JoinOrName(directory.View(), name, setupDataFile);
}

// On NT the section is fixed and the value is used whole, so driverName plays no part and may be
// empty. Elsewhere driverName is the section, and only the first item of the value counts.
std::u16string CSetupDataQuery::ReadSetupDataName(std::u16string_view dataFile,
                                                  std::u16string_view driverName) const {
  if (IsNt()) {
    return ReadDataFileValue(dataFile, tq::kDataFileSection, kNtKey);
  }
  if (driverName.empty()) {
    return {};
  }
  // FirstItem returns a view into the temporary string, which lives only to the end of this
  // statement; the copy must be made here, as a view kept in a variable would dangle.
  return std::u16string(FirstItem(ReadDataFileValue(dataFile, driverName, kOtherKey)));
}

std::u16string CSetupDataQuery::ReadDataFileValue(std::u16string_view dataFile,
                                                  std::u16string_view section,
                                                  std::u16string_view key) const {
  std::u16string value = spooler_.ReadDataFileValue(dataFile, section, key);
  // A longer value is cut, not refused. The cut comes before FirstItem looks for a comma, so a
  // first item that runs past the limit is shortened too.
  if (value.size() > tq::kDataFileValueMaxLength) {
    value.resize(tq::kDataFileValueMaxLength);
  }
  return value;
}

// A failed query thus leads ReadSetupDataName to the section named after the driver, whereas in
// CheckOsCondition it makes every version condition false.
bool CSetupDataQuery::IsNt() const {
  // A version query that fails leaves the platform unknown, which is not NT.
  tq::OsVersion version;
  system_.QueryVersion(version);
  return version.platformId == tq::kPlatformNt;
}
