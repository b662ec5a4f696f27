// Runs the check of a package: each driver its setup data declares, with its values as the tray
// asks them, then the sections of check_*.cpp.
#include "package_check.h"

#include <vector>

#include "base/registry_paths.h"
#include "base/text_util.h"
#include "package_checker.h"

namespace trayinspect {
namespace package_check {

using tq::ToUtf8;

std::string Quoted(std::u16string_view text) {
  return "\"" + ToUtf8(text) + "\"";
}

// Deed is used for a path that is not absolute, and missing for every other state, so callers must
// rule out kPresent first. For the add-on module, a relative path gives "the add-on module is not
// an absolute path: the tray does not load it; ...", and other states give "the add-on module is
// missing: ...".
std::string NotTakenText(tq::DriverFileState state, const std::string& what, const char* missing,
                         const char* deed, const std::string& consequence) {
  if (state == tq::DriverFileState::kNotAbsolute) {
    return what + " is not an absolute path: the tray does not " + deed + "; " + consequence;
  }
  return what + " " + missing + ": " + consequence;
}

// The setup-data lines come first because everything after them asks lines_. When that check
// returns false, no driver is looked at.
void Checker::Run() {
  if (!CheckSetupDataLines()) {
    return;
  }
  fileQuestion_.emplace(lines_);
  // A question given by the caller wins over the one answered from the file. The fallback is a
  // pointer into fileQuestion_, which must therefore stay in place while the drivers are checked.
  question_ = check_.question != nullptr ? check_.question : &*fileQuestion_;
  printer_ = check_.printerName;

  std::vector<std::u16string> drivers;
  // A driver named by the caller is checked even if the file does not declare its key.
  if (!check_.driverName.empty()) {
    drivers.push_back(check_.driverName);
  } else {
    // Every driver key the file declares: "...\Driver\NAME" with nothing below it.
    constexpr std::u16string_view kPrefix = tq::kDriverKeyPrefix;
    // The path must be longer than the prefix, which drops an empty name, and must have no
    // backslash after it, which drops subkeys: prefix plus "Foo" gives the driver Foo, prefix plus
    // "Foo\Bar" gives none.
    lines_.ForEachPath([&](const CRegPathItem& item) {
      if (item.keyPath.size() > kPrefix.size() &&
          tq::EqualsIgnoreAsciiCase(std::u16string_view(item.keyPath).substr(0, kPrefix.size()),
                                    kPrefix) &&
          item.keyPath.find(u'\\', kPrefix.size()) == std::u16string::npos) {
        drivers.push_back(item.keyPath.substr(kPrefix.size()));
      }
      return true;
    });
    if (drivers.empty()) {
      findings_.Error(Sd(), 0,
                      "no REGPATH line declares a driver key \"" + ToUtf8(kPrefix) +
                          "NAME\": the tray finds no profile, launcher or menu entries here");
    }
  }
  for (const std::u16string& driver : drivers) {
    CheckDriver(driver);
  }
}

// An absent entry passes silently, so a value that must exist needs its own check elsewhere.
// Needed turns the finding from a warning into an error, and a null whenLong switches the length
// check off.
void Checker::CheckAskedText(std::u16string_view keyPath, std::u16string_view valueName,
                             bool needed, const char* whenLong) {
  const CRegEnterItem* entry = lines_.FindEntry(keyPath, valueName);
  if (entry == nullptr) {
    return;
  }
  if (entry->type != REG_TYPE_SZ) {
    const std::string message =
        Quoted(valueName) + " is a number: the tray asks for text and finds no value";
    needed ? findings_.Error(Sd(), entry->line, message)
           : findings_.Warning(Sd(), entry->line, message);
  } else if (whenLong != nullptr && entry->text.size() > tq::Text260::kMaxLength) {
    const std::string message = Quoted(valueName) + " is " + std::to_string(entry->text.size()) +
                                " characters long: " + whenLong;
    needed ? findings_.Error(Sd(), entry->line, message)
           : findings_.Warning(Sd(), entry->line, message);
  }
}

// Clears what the previous driver left in the members before anything is asked, since one Checker
// goes through all drivers in turn.
void Checker::CheckDriver(const std::u16string& driver) {
  driver_ = driver;
  resModule_.clear();
  bmpModule_.clear();
  updateName_.Clear();
  updateFolder_.Clear();
  if (!tq::BuildDriverKey(driver_, driverKey_) || !tq::BuildMenuKey(driver_, menuKey_)) {
    findings_.Error(Sd(), 0,
                    "the driver key of " + Quoted(driver_) +
                        " does not fit 260 characters: the tray finds none of its values");
    return;
  }
  sources_.emplace(tq::ProfileSources{*question_, *check_.files});

  // Of these values only Profile is needed, so a wrong type or length is an error there and a
  // warning for the others.
  for (const char16_t* name :
       {u"Profile", u"InstallPath", u"TQLNCH", u"ModelID", u"DepExe", u"MapFileName"}) {
    CheckAskedText(driverKey_.View(), name, std::u16string_view(name) == u"Profile", kNoValue);
  }
  CheckAskedText(driverKey_.View(), tq::kDriverUpdateValue, false, nullptr);

  // The caller's model takes precedence over the driver key's. With neither, the function returns
  // early, and the profile, launcher, menu and add-on checks are skipped for this driver.
  model_ = check_.modelId;
  if (model_.empty()) {
    model_ = Ask(driverKey_.View(), u"ModelID");
    if (model_.empty()) {
      findings_.Error(Sd(), 0,
                      "the driver key of " + Quoted(driver_) +
                          " has no \"ModelID\": a start that names no model finds no profile");
      return;
    }
  }

  CheckProfile();
  CheckLauncher();
  CheckMenu();

  // This runs once per driver, so several drivers repeat the same add-on findings;
  // Findings::Sorted() gives each of them once.
  if (!check_.addOnModule.empty()) {
    const tq::DriverFileState addOn = FileState(check_.addOnModule);
    if (addOn != tq::DriverFileState::kPresent) {
      findings_.Error(check_.addOnModule, 0,
                      NotTakenText(addOn, "the add-on module", "is missing", "load it",
                                   "on Windows NT 5 and later the tray does not start"));
    } else if (check_.modules != nullptr) {
      // Ordinals are looked up only when the file is present and the caller supplied a module
      // reader. A missing one is a warning, while a missing module is an error.
      for (const unsigned ordinal : {4u, 7u}) {
        if (!check_.modules->HasOrdinal(check_.addOnModule, ordinal)) {
          findings_.Warning(check_.addOnModule, 0,
                            "exports no ordinal " + std::to_string(ordinal) + ": the tray cannot " +
                                (ordinal == 4 ? "open the ink-order key through the add-on"
                                              : "close a key the add-on opened"));
        }
      }
    }
  }
}

}  // namespace package_check

// Each call gets a fresh Checker, and the results gather in the caller's findings.
void RunPackageCheck(const PackageCheck& check, Findings& findings) {
  package_check::Checker(check, findings).Run();
}

}  // namespace trayinspect
