#include "setupdata/setup_data_query.h"

#include <vector>

#include "app/log.h"
#include "setupdata/setup_data.h"

namespace {

constexpr std::u16string_view kNtSection = u"User Mode Printer Driver Information";
constexpr std::u16string_view kNtKey = u"SADatI";
constexpr std::u16string_view kOtherKey = u"52";

// A driver file's directory: the path up to its last backslash, or the whole path without one.
std::u16string_view DirectoryOf(std::u16string_view path) {
  const std::size_t backslash = path.rfind(u'\\');
  return backslash == std::u16string_view::npos ? path : path.substr(0, backslash);
}

bool HasBackslash(std::u16string_view path) {
  return path.find(u'\\') != std::u16string_view::npos;
}

// "directory\name", or the name alone when there is no directory.
bool JoinOrName(std::u16string_view directory, std::u16string_view name, tq::Text260& out) {
  if (directory.empty()) {
    return out.Assign(name);
  }
  return out.AssignJoined({directory, u"\\", name});
}

// The first item of a comma-separated list.
std::u16string_view FirstItem(std::u16string_view list) {
  return list.substr(0, list.find(u','));
}

}  // namespace

CSetupDataQuery::CSetupDataQuery(const tq::SystemInfo& system, const tq::DriverInfoSource& spooler)
    : system_(system), spooler_(spooler) {}

std::u16string CSetupDataQuery::GetValueByPrinter(std::u16string_view printerName,
                                                  std::u16string_view keyPath,
                                                  std::u16string_view valueName) const {
  LogWrite(u"CSetupDataQuery::GetValueByPrinter");
  std::u16string result;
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
  data.Clear();
  tq::Text260 file;
  if (!GetSetupDataFile(printerName, file)) {
    return false;
  }
  tq::Text260 directory;
  GetDriverDirectory(printerName, directory);
  return data.LoadFromFile(file.View(), directory.View());
}

bool CSetupDataQuery::LoadForDriver(CSetupData& data, std::u16string_view driverName) const {
  LogWrite(u"CSetupData::LoadForDriver");
  data.Clear();
  tq::Text260 file;
  if (!GetSetupDataFileByDriver(driverName, file)) {
    return false;
  }
  tq::Text260 dataFile;
  tq::Text260 directory;
  FindInstalledDriver(driverName, dataFile, directory);
  return data.LoadFromFile(file.View(), directory.View());
}

bool CSetupDataQuery::GetDriverDirectory(std::u16string_view printerName,
                                         tq::Text260& directory) const {
  LogWrite(u"CSetupDataQuery::GetDriverDirectory");
  directory.Clear();
  tq::DriverInfo info;
  if (printerName.empty() || !spooler_.GetPrinterDriverInfo(printerName, info)) {
    return false;
  }
  return directory.Assign(DirectoryOf(info.driverPath)) && !directory.Empty();
}

bool CSetupDataQuery::GetDriverDataFile(std::u16string_view printerName,
                                        tq::Text260& dataFile) const {
  LogWrite(u"CSetupDataQuery::GetDriverDataFile");
  dataFile.Clear();
  tq::DriverInfo info;
  if (printerName.empty() || !spooler_.GetPrinterDriverInfo(printerName, info) ||
      info.dataFile.empty()) {
    return false;
  }
  if (HasBackslash(info.dataFile)) {
    return dataFile.Assign(info.dataFile);
  }
  // A bare file name lives in the driver's directory.
  tq::Text260 directory;
  GetDriverDirectory(printerName, directory);
  return JoinOrName(directory.View(), info.dataFile, dataFile);
}

bool CSetupDataQuery::GetDriverName(std::u16string_view printerName,
                                    tq::Text260& driverName) const {
  LogWrite(u"CSetupDataQuery::GetDriverName");
  driverName.Clear();
  tq::DriverInfo info;
  if (printerName.empty() || !spooler_.GetPrinterDriverInfo(printerName, info)) {
    return false;
  }
  return driverName.Assign(info.name) && !driverName.Empty();
}

bool CSetupDataQuery::GetSetupDataFile(std::u16string_view printerName,
                                       tq::Text260& setupDataFile) const {
  LogWrite(u"CSetupDataQuery::GetSetupDataFile");
  setupDataFile.Clear();
  tq::Text260 dataFile;
  if (!GetDriverDataFile(printerName, dataFile)) {
    return false;
  }
  std::u16string name;
  if (IsNt()) {
    name = ReadDataFileValue(dataFile.View(), kNtSection, kNtKey);
  } else {
    tq::Text260 section;
    if (GetDriverName(printerName, section)) {
      name = FirstItem(ReadDataFileValue(dataFile.View(), section.View(), kOtherKey));
    }
  }
  if (name.empty()) {
    return false;
  }
  tq::Text260 directory;
  GetDriverDirectory(printerName, directory);
  return JoinOrName(directory.View(), name, setupDataFile);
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
    if (driver.name.empty() || driver.name != driverName) {
      continue;
    }
    directory.Assign(DirectoryOf(driver.driverPath));
    if (!driver.dataFile.empty()) {
      if (HasBackslash(driver.dataFile) || driver.driverPath.empty()) {
        dataFile.Assign(driver.dataFile);
      } else {
        dataFile.AssignJoined({directory.View(), u"\\", driver.dataFile});
      }
    }
    break;
  }
  return !dataFile.Empty() || !directory.Empty();
}

bool CSetupDataQuery::GetSetupDataFileByDriver(std::u16string_view driverName,
                                               tq::Text260& setupDataFile) const {
  LogWrite(u"CSetupDataQuery::GetSetupDataFileByDriver");
  setupDataFile.Clear();
  tq::Text260 dataFile;
  tq::Text260 directory;
  FindInstalledDriver(driverName, dataFile, directory);
  if (dataFile.Empty()) {
    return false;
  }
  const std::u16string name =
      IsNt() ? ReadDataFileValue(dataFile.View(), kNtSection, kNtKey)
             : std::u16string(FirstItem(ReadDataFileValue(dataFile.View(), driverName, kOtherKey)));
  if (name.empty()) {
    return false;
  }
  return JoinOrName(directory.View(), name, setupDataFile);
}

std::u16string CSetupDataQuery::ReadDataFileValue(std::u16string_view dataFile,
                                                  std::u16string_view section,
                                                  std::u16string_view key) const {
  std::u16string value = spooler_.ReadDataFileValue(dataFile, section, key);
  if (value.size() > tq::kDataFileValueMaxLength) {
    value.resize(tq::kDataFileValueMaxLength);
  }
  return value;
}

bool CSetupDataQuery::IsNt() const {
  // A version query that fails leaves the platform unknown, which is not NT.
  tq::OsVersion version;
  system_.QueryVersion(version);
  return version.platformId == tq::kPlatformNt;
}
