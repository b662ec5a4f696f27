// The check of the driver profile the tray finds, its languages, its modules and the launcher.
#include "package_checker.h"

#include <vector>

#include "base/menu_ids.h"
#include "base/path_text.h"
#include "base/registry_paths.h"
#include "base/text_util.h"
#include "driver/language_section.h"
#include "driver/profile_locations.h"

namespace trayinspect::package_check {
using tq::ToUtf8;

// Works from the profile outwards: find it, test its path, read it, then check languages and
// modules. Each early return leaves out the later steps, which need the profile's text.
void Checker::CheckProfile() {
  tq::Text260 found;
  std::u16string profile = check_.profile;
  // A profile already set in the check is taken as it is. Only without one does GetDatPath look it
  // up from driver, model and printer, as the tray does.
  if (profile.empty()) {
    if (!GetDatPath(*sources_, driver_, model_, printer_, found)) {
      const std::size_t line = LineOf(driverKey_.View(), u"Profile");
      findings_.Error(Sd(), line,
                      "the tray finds no driver profile (\"Profile\" names no existing file and "
                      "the profile key names none for " +
                          Quoted(model_) + "): it does not start");
      return;
    }
    profile = found.Str();
  }
  const tq::DriverFileState state = FileState(profile);
  if (state == tq::DriverFileState::kNotAbsolute) {
    // Only the profile key's value can be relative here: the tray takes it untested.
    findings_.Error(Sd(), LineOf(tq::kProfileKey, model_),
                    "the driver profile " + Quoted(profile) +
                        " is not an absolute path: the tray reads whatever that names from the "
                        "folder it runs in (a bare name: from the Windows folder), not from this "
                        "package, so nothing in it is checked");
    return;
  }
  std::string bytes;
  // The order matters: a missing file is not read at all, and a file that exists but cannot be
  // read is reported with the same message.
  if (state == tq::DriverFileState::kMissing || !check_.readFile(profile, bytes)) {
    findings_.Error(profile, 0, "the driver profile is missing: the tray does not start");
    return;
  }
  findings_.NameFile(profile);
  const IniText text(bytes);
  // LineOfSection gives 0 when the section is absent. This does not end the check, because the
  // languages stand in [Language] and can still be examined.
  if (text.LineOfSection(model_) == 0) {
    findings_.Error(profile, 0,
                    "has no section [" + ToUtf8(model_) +
                        "]: the tray finds no printer or bitmap module and no utility entries "
                        "for this model");
  }
  CheckLanguages(profile, text);
  CheckModules(profile, text);
}

// The entries come from readSection, the platform's own view of the profile, while profileText
// supplies only the line numbers for the messages. A language without a usable module is just a
// warning, since the tray can fall back to another; an empty list is an error.
void Checker::CheckLanguages(const std::u16string& profile, const IniText& profileText) {
  const std::u16string section = check_.readSection(profile, u"Language");
  const std::vector<tq::LanguageEntry> entries = tq::SplitLanguageSection(section);
  if (entries.empty()) {
    findings_.Error(profile, profileText.LineOfSection(u"Language"),
                    "lists no language in [Language]: the tray finds no resource module and does "
                    "not start");
    return;
  }
  // The module is looked for in the profile's folder.
  auto directory = tq::DirectoryOf(profile);
  // A profile path written with forward slashes has no backslash to split at, so the other
  // separator is tried.
  if (!directory) {
    directory = tq::DirectoryOf(profile, u'/');
  }
  for (const tq::LanguageEntry& entry : entries) {
    const std::size_t line = profileText.LineOfKey(u"Language", entry.sectionName);
    tq::Text260 name;
    // The result is not needed: a missing key leaves name empty, which the next test sees.
    check_.files->ReadProfileString(profile, entry.sectionName, u"ResDll", name);
    if (name.Empty()) {
      findings_.Warning(profile, line,
                        "language " + Quoted(entry.sectionName) + " has no \"ResDll\" in [" +
                            ToUtf8(entry.sectionName) +
                            "]: its users get US English or the first language whose module is "
                            "present");
      continue;
    }
    // If the profile path has no folder part, the bare module name is tested by itself.
    const std::u16string module =
        directory ? std::u16string(*directory) + u"\\" + name.Str() : name.Str();
    if (FileState(module) != tq::DriverFileState::kPresent) {
      findings_.Warning(profile, line,
                        "language " + Quoted(entry.sectionName) + ": its module " +
                            Quoted(name.View()) +
                            " is not in the profile's folder: its users get US English or the "
                            "first language whose module is present");
    }
  }
}

// Checks the three modules in a fixed order: resource, bitmap, printer. The bitmap step falls back
// to resModule_, so that field must be settled first. The variable path is reused, and each lookup
// fills it again before it is read.
void Checker::CheckModules(const std::u16string& profile, const IniText& profileText) {
  tq::Text260 path;
  // The resource module: menu 801 and every entry's text.
  if (!GetResDllPath(*sources_, driver_, model_, printer_, path)) {
    findings_.Error(profile, profileText.LineOfSection(u"Language"),
                    "no language's resource module is present: the tray shows \"no file\" and "
                    "does not start");
  } else {
    resModule_ = path.Str();
    const tq::DriverFileState state = FileState(resModule_);
    if (state != tq::DriverFileState::kPresent) {
      findings_.Error(resModule_, 0,
                      NotTakenText(state, "the resource module", "is missing here", "load it",
                                   "the tray shows \"no file\" and does not start"));
      // Cleared so that nothing later asks about a file that is not there. If the bitmap module is
      // missing as well, bmpModule_ also becomes empty and the icon loop is skipped.
      resModule_.clear();
    } else if (check_.modules != nullptr && !check_.modules->HasMenu(resModule_, tq::kTrayMenuId)) {
      findings_.Error(resModule_, 0, "has no menu 801: the tray shows its icon without a menu");
    }
  }

  // The bitmap module: the icons and the entries' pictures.
  if (!GetBmpDllPath(*sources_, driver_, model_, printer_, path)) {
    findings_.Warning(profile, profileText.LineOfSection(model_),
                      "no \"BmpDll\" (or one of 259 characters or more) in [" + ToUtf8(model_) +
                          "]: the icons and pictures come from the resource module");
    bmpModule_ = resModule_;
  } else if (const tq::DriverFileState state = FileState(path.View());
             state != tq::DriverFileState::kPresent) {
    findings_.Warning(
        profile, profileText.LineOfKey(model_, u"BmpDll"),
        NotTakenText(state, "the bitmap module " + Quoted(path.View()), "is missing", "load it",
                     "the icons and pictures come from the resource module"));
    bmpModule_ = resModule_;
  } else {
    bmpModule_ = path.Str();
  }
  // Whichever module was chosen above is tested, so after a fallback the resource module must
  // contain the icons. Without a probe or a module there is nothing to ask.
  if (check_.modules != nullptr && !bmpModule_.empty()) {
    // The range is half open: the last id tested is kTrayIconFirstId + kTrayIconCount - 1. Each
    // missing icon gets its own warning.
    for (unsigned id = tq::kTrayIconFirstId; id < tq::kTrayIconFirstId + tq::kTrayIconCount; ++id) {
      if (!check_.modules->HasIcon(bmpModule_, id)) {
        findings_.Warning(bmpModule_, 0,
                          "has no icon " + std::to_string(id) +
                              ": the tray shows no picture for that printer state");
      }
    }
  }

  // The printer module, whose defaults the tray writes into a new monitoring target.
  if (!GetPrnDllPath(*sources_, driver_, model_, printer_, path)) {
    findings_.Error(profile, profileText.LineOfSection(model_),
                    "no \"PrnDll\" (or one of 259 characters or more) in [" + ToUtf8(model_) +
                        "]: a printer's new monitoring target gets no defaults");
  } else if (const tq::DriverFileState state = FileState(path.View());
             state != tq::DriverFileState::kPresent) {
    findings_.Error(profile, profileText.LineOfKey(model_, u"PrnDll"),
                    NotTakenText(state, "the printer module " + Quoted(path.View()), "is missing",
                                 "load it", "a printer's new monitoring target gets no defaults"));
  } else if (check_.modules != nullptr &&
             !check_.modules->HasExport(path.View(), "PrSetRegDefaultValue")) {
    findings_.Error(path.View(), 0,
                    "does not export PrSetRegDefaultValue: a printer's new monitoring target "
                    "gets no defaults");
  }
}

// Compares two answers: named is what "TQLNCH" says, path is the file FindDriverFile settles on
// after also considering TQLAUNCH.EXE in the install directory. No path is an error; a path other
// than the named one is a warning.
void Checker::CheckLauncher() {
  tq::Text260 path;
  const std::size_t line = LineOf(driverKey_.View(), u"TQLNCH");
  tq::Text260 named;
  const bool isNamed =
      GetDriverRegString(*sources_, u"TQLNCH", driver_, model_, printer_, named) != 0;
  // With no name given the state counts as missing, so the message below takes its "neither"
  // wording.
  const tq::DriverFileState state =
      isNamed ? FileState(named.View()) : tq::DriverFileState::kMissing;
  if (!FindDriverFile(*sources_, u"TQLNCH", u"TQLAUNCH.EXE", driver_, model_, printer_, path)) {
    const std::string why =
        state == tq::DriverFileState::kNotAbsolute
            ? "\"TQLNCH\" names " + Quoted(named.View()) +
                  ", which is not an absolute path (the tray does not start it), and the install "
                  "directory's TQLAUNCH.EXE does not exist"
            : "neither \"TQLNCH\" nor the install directory's TQLAUNCH.EXE exists";
    findings_.Error(Sd(), line,
                    "no launcher: " + why +
                        ", so the status window and the preferences show \"Unable to open\"");
    return;
  }
  // A difference means that the named file was passed over for the install directory's launcher.
  // Without "TQLNCH" that launcher is the expected one, and no warning is given.
  if (isNamed && named.View() != path.View()) {
    findings_.Warning(
        Sd(), line,
        NotTakenText(state, "\"TQLNCH\" names " + Quoted(named.View()) + ", which",
                     "does not exist", "start it", "the tray starts " + Quoted(path.View())));
  }
}

}  // namespace trayinspect::package_check
