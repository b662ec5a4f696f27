#include "driver/profile_locations.h"

#include <string>

#include "base/log.h"
#include "driver/driver_file_state.h"

namespace {

// The printer way when a printer name is known, else the driver way.
std::u16string AskSetupData(const tq::ProfileSources& sources, std::u16string_view printerName,
                            std::u16string_view driverName, std::u16string_view keyPath,
                            std::u16string_view valueName) {
  const tq::SetupDataQuestion& question = sources.setupData;
  return printerName.empty() ? question.GetValueByDriver(driverName, keyPath, valueName)
                             : question.GetValueByPrinter(printerName, keyPath, valueName);
}

// A key of the profile's section named by the model identifier. Nothing read, or a value that
// fills the 260-character buffer (and so may have been cut), fails.
bool ReadProfileValue(const tq::DriverFiles& files, const tq::Text260& datPath,
                      std::u16string_view modelId, std::u16string_view key, tq::Text260& value) {
  const std::size_t length = files.ReadProfileString(datPath.View(), modelId, key, value);
  // The length tells a cut value from a whole one only below the limit: with 260 characters of
  // capacity, 258 is accepted and 259 refused, because a longer value would also come back as 259.
  if (length == 0 || length >= tq::kTextCapacity - 1) {
    // Drops the possibly cut text so that it cannot be taken for a file name.
    value.Clear();
    return false;
  }
  return true;
}

bool ReadPrnDllName(const tq::DriverFiles& files, const tq::Text260& datPath,
                    std::u16string_view modelId, tq::Text260& fileName) {
  return ReadProfileValue(files, datPath, modelId, u"PrnDll", fileName);
}

bool ReadBmpDllName(const tq::DriverFiles& files, const tq::Text260& datPath,
                    std::u16string_view modelId, tq::Text260& fileName) {
  return ReadProfileValue(files, datPath, modelId, u"BmpDll", fileName);
}

// The resource module's name comes from the profile's section for the user's language.
bool ReadResDllFileName(const tq::DriverFiles& files, const tq::Text260& datPath,
                        std::u16string_view /*modelId*/, tq::Text260& fileName) {
  // This call reports success as 0, the reverse of the functions here.
  return files.ReadResDllName(datPath.View(), fileName) == 0;
}

using ModuleFileNameReader = bool (*)(const tq::DriverFiles& files, const tq::Text260& datPath,
                                      std::u16string_view modelId, tq::Text260& fileName);

// The one algorithm of every module path: the profile must be known, the module's file name is
// read as READ_NAME says, and the install directory (or "." without one) goes in front of it.
int GetModulePath(const tq::ProfileSources& sources, std::u16string_view driverName,
                  std::u16string_view modelId, std::u16string_view printerName,
                  ModuleFileNameReader readName, tq::Text260& path) {
  path.Clear();
  tq::Text260 datPath;
  // Without a profile there is no file name to read, so this failure is final, unlike a missing
  // install directory below.
  if (!GetDatPath(sources, driverName, modelId, printerName, datPath) || datPath.Empty()) {
    return 0;
  }
  tq::Text260 fileName;
  if (!readName(sources.files, datPath, modelId, fileName)) {
    return 0;
  }
  tq::Text260 prefix;
  if (!GetInstallPath(sources, driverName, modelId, printerName, prefix)) {
    // The period stands alone, while an install path ends in a backslash. "TQPRN.DLL" thus becomes
    // ".TQPRN.DLL", and only "\TQPRN.DLL" in the profile gives ".\TQPRN.DLL".
    prefix.Assign(u".");
  }
  return path.AssignJoined({prefix.View(), fileName.View()}) ? 1 : 0;
}

}  // namespace

int GetDriverRegString(const tq::ProfileSources& sources, std::u16string_view valueName,
                       std::u16string_view driverName, std::u16string_view modelId,
                       std::u16string_view printerName, tq::Text260& text) {
  LogWrite(u"GetDriverRegString");
  text.Clear();
  if (driverName.empty() || modelId.empty()) {
    return 0;
  }
  tq::Text260 driverKey;
  if (!tq::BuildDriverKey(driverName, driverKey)) {
    return 0;
  }
  const std::u16string answer =
      AskSetupData(sources, printerName, driverName, driverKey.View(), valueName);
  return !answer.empty() && text.Assign(answer) ? 1 : 0;
}

int GetInstallPath(const tq::ProfileSources& sources, std::u16string_view driverName,
                   std::u16string_view modelId, std::u16string_view printerName,
                   tq::Text260& installPath) {
  LogWrite(u"GetInstallPath");
  if (!GetDriverRegString(sources, u"InstallPath", driverName, modelId, printerName, installPath)) {
    return 0;
  }
  // Reading the last character needs a text that is not empty, which the successful call above
  // ensures.
  if (installPath.View().back() == u'\\') {
    installPath.Shorten(1);  // only the one: the directory is tested as written
  }
  // The directory is tested without its backslash, which is added afterwards. "C:\KX" and "C:\KX\"
  // both end as "C:\KX\". A path left with no room for the backslash fails as well.
  if (!sources.files.Exists(installPath.View()) || !installPath.Append(u"\\")) {
    installPath.Clear();
    return 0;
  }
  return 1;
}

int FindDriverFile(const tq::ProfileSources& sources, std::u16string_view valueName,
                   std::u16string_view defaultFileName, std::u16string_view driverName,
                   std::u16string_view modelId, std::u16string_view printerName,
                   tq::Text260& path) {
  LogWrite(u"FindDriverFile");
  path.Clear();
  tq::Text260 driverKey;
  if (!tq::BuildDriverKey(driverName, driverKey)) {
    return 0;
  }
  // A value that is not an absolute path counts as missing: the program would refuse the file it
  // names, so the install directory's default serves instead.
  if (GetDriverRegString(sources, valueName, driverName, modelId, printerName, path)) {
    const tq::DriverFileState state = tq::DriverFileStateOf(sources.files, path.View());
    if (state == tq::DriverFileState::kPresent) {
      return 1;
    }
    if (state == tq::DriverFileState::kNotAbsolute) {
      LogWriteStr(u"FindDriverFile : path not absolute, not taken", path.CStr());
    }
  }
  path.Clear();
  if (defaultFileName.empty()) {
    return 0;
  }
  tq::Text260 installPath;
  if (GetInstallPath(sources, driverName, modelId, printerName, installPath) &&
      path.AssignJoined({installPath.View(), defaultFileName}) &&
      tq::DriverFileStateOf(sources.files, path.View()) == tq::DriverFileState::kPresent) {
    return 1;
  }
  path.Clear();
  return 0;
}

int GetDatPath(const tq::ProfileSources& sources, std::u16string_view driverName,
               std::u16string_view modelId, std::u16string_view printerName, tq::Text260& datPath) {
  LogWrite(u"GetDatPath");
  datPath.Clear();
  if (driverName.empty() || modelId.empty()) {
    return 0;
  }
  if (FindDriverFile(sources, u"Profile", u"", driverName, modelId, printerName, datPath)) {
    return 1;
  }
  const std::u16string answer =
      AskSetupData(sources, printerName, driverName, tq::kProfileKey, modelId);
  return !answer.empty() && datPath.Assign(answer) ? 1 : 0;
}

// The three functions from here on differ only in the reader they pass, which decides how the file
// name is taken from the profile.
int GetPrnDllPath(const tq::ProfileSources& sources, std::u16string_view driverName,
                  std::u16string_view modelId, std::u16string_view printerName, tq::Text260& path) {
  LogWrite(u"GetPrnDllPath");
  return GetModulePath(sources, driverName, modelId, printerName, ReadPrnDllName, path);
}

int GetBmpDllPath(const tq::ProfileSources& sources, std::u16string_view driverName,
                  std::u16string_view modelId, std::u16string_view printerName, tq::Text260& path) {
  LogWrite(u"GetBmpDllPath");
  return GetModulePath(sources, driverName, modelId, printerName, ReadBmpDllName, path);
}

int GetResDllPath(const tq::ProfileSources& sources, std::u16string_view driverName,
                  std::u16string_view modelId, std::u16string_view printerName, tq::Text260& path) {
  LogWrite(u"GetResDllPath");
  return GetModulePath(sources, driverName, modelId, printerName, ReadResDllFileName, path);
}

int GetModelID(const tq::ProfileSources& sources, std::u16string_view printerName,
               std::u16string_view driverName, tq::Text260& modelId) {
  LogWrite(u"GetModelID");
  modelId.Clear();
  tq::Text260 driverKey;
  if (printerName.empty() || !tq::BuildDriverKey(driverName, driverKey)) {
    return 1;
  }
  const std::u16string answer =
      sources.setupData.GetValueByPrinter(printerName, driverKey.View(), u"ModelID");
  if (!modelId.Assign(answer)) {
    modelId.Clear();
  }
  return 1;
}
