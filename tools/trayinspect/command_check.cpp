// trayinspect check: every fault of a driver package that would make the tray show or do less than
// the package intends, one line each with the file and line to mend, through the tray's own code.
#include <cstdio>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "base/text_util.h"
#include "check_platform.h"
#include "command.h"
#include "findings.h"
#include "package_check.h"

namespace trayinspect {
namespace {

// Reads the check command's arguments, fills one Findings object from either an installed printer
// or a setup-data file, and prints it as text or JSON. RunCheck settles usage first, so a refused
// command line prints no findings. For a package it resolves the paths, runs RunPackageCheck and
// then renames the files for display. The registration at the end makes the command reachable by
// name, and the exit code comes from the findings.
constexpr char kUsage[] =
    "PRINTER | --setup-data FILE [--profile FILE] [--driver-dir DIR] [--json]";

int RunCheck(const std::vector<std::string>& args) {
  std::u16string printer;
  std::u16string setupData;
  std::u16string profile;
  std::u16string driverDirectory;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option in last place has no value, so it falls through to the "--" test and is refused. A
    // value is taken unseen: "--profile --json" names a profile "--json".
    const bool hasValue = i + 1 < args.size();
    if (arg == "--json") {
      json = true;
    } else if (arg == "--setup-data" && hasValue) {
      setupData = tq::FromUtf8(args[++i]);
    } else if (arg == "--profile" && hasValue) {
      profile = tq::FromUtf8(args[++i]);
    } else if (arg == "--driver-dir" && hasValue) {
      driverDirectory = tq::FromUtf8(args[++i]);
    } else if (arg.rfind("--", 0) == 0 || !printer.empty() || arg.empty()) {
      return Fail("unexpected argument \"" + arg + "\"; usage: trayinspect check " + kUsage);
    } else {
      printer = tq::FromUtf8(arg);
    }
  }
  // Equal emptiness means that both forms or neither were given. --json goes with either form.
  if (printer.empty() == setupData.empty() ||
      (!printer.empty() && (!profile.empty() || !driverDirectory.empty()))) {
    return Fail(std::string("usage: trayinspect check ") + kUsage);
  }

  Findings findings;
  if (!printer.empty()) {
    if (!CheckInstalledPrinter(printer, findings)) {
      return Fail("check PRINTER needs the Windows build; here use --setup-data FILE");
    }
  } else {
    PackageCheck check;
    UsePlatform(check);
    setupData = PackagePath(setupData);
    check.setupDataFile = setupData;
    check.profile = profile.empty() ? profile : PackagePath(profile);
    // The setup-data file lives in the driver's directory.
    if (driverDirectory.empty()) {
      // Needs the path already resolved by PackagePath; without a directory part, the current
      // directory serves.
      const auto directory = tq::DirectoryOf(setupData);
      driverDirectory = directory ? std::u16string(*directory) : u".";
    } else {
      driverDirectory = PackagePath(driverDirectory);
    }
    check.driverDirectory = driverDirectory;
    RunPackageCheck(check, findings);
    // Renaming waits until the check has recorded its findings under the resolved paths.
    findings.RenameFiles([](const std::u16string& file) { return ShownPath(file); });
  }
  const std::string out = json ? findings.Json() : findings.Text();
  std::fwrite(out.data(), 1, out.size(), stdout);
  return findings.ExitCode();
}

}  // namespace

TRAYINSPECT_COMMAND("check", kUsage, RunCheck);

}  // namespace trayinspect
