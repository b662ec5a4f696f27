// trayinspect printer NAME: everything the tray program would use for an installed printer, found
// by the program's own lookups: the identity completed as at start-up, the setup-data file and the
// driver's files, the
// monitoring target and the shared table's name. It only reads: no key, file or target is created
// or changed, and a lookup that fails shows as an empty value.
#include <cstdio>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/text_util.h"
#include "command.h"
#include "driver/addon_win.h"
#include "driver/language_resource_win.h"
#include "driver/monitoring_targets_win.h"
#include "driver/profile_locations.h"
#include "json_writer.h"
#include "platform_win.h"
#include "setupdata/setup_data_query.h"

namespace trayinspect {
namespace {

// A lookup's text, empty when it failed.
std::u16string Found(int result, const tq::Text260& text) {
  return result != 0 ? text.Str() : std::u16string();
}

int RunPrinter(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty()) {
    return Fail("usage: trayinspect printer NAME");
  }
  const std::u16string printer = tq::FromUtf8(args[0]);

  const CSetupDataQuery& query = PlatformSetupData();
  const tq::ProfileSources& sources = PlatformProfileSources();
  const PrinterIdentity identity = IdentityOf(printer);
  const std::u16string& driver = identity.driver;
  const std::u16string& model = identity.model;

  JsonWriter json;
  json.BeginObject();
  json.Field("printer", printer);
  json.Field("driver", driver);
  json.Field("port", identity.port);
  json.Field("model", model);

  tq::Text260 text;
  json.Field("setupDataFile", query.GetSetupDataFile(printer, text) ? text.Str() : u"");
  json.Field("driverDirectory", query.GetDriverDirectory(printer, text) ? text.Str() : u"");
  json.Field("installPath", Found(GetInstallPath(sources, driver, model, printer, text), text));
  tq::Text260 datPath;
  const int haveProfile = GetDatPath(sources, driver, model, printer, datPath);
  json.Field("profile", Found(haveProfile, datPath));
  tq::Text260 section;
  const bool haveSection = haveProfile != 0 && SelectLanguageSection(datPath.View(), section);
  json.Field("languageSection", haveSection ? section.Str() : std::u16string());
  json.Field("resourceModule", Found(GetResDllPath(sources, driver, model, printer, text), text));
  json.Field("bitmapModule", Found(GetBmpDllPath(sources, driver, model, printer, text), text));
  json.Field("printerModule", Found(GetPrnDllPath(sources, driver, model, printer, text), text));
  json.Field("launcher", Found(FindDriverFile(sources, u"TQLNCH", u"TQLAUNCH.EXE", driver, model,
                                              printer, text),
                               text));
  json.Field("addOnModule", Found(GetAddOnFileName(driver, text) ? 1 : 0, text));

  // The tray's own choice: the printer name, as a local target. Finding never creates one.
  tq::Text260 targetKey;
  const int target = FindTargetKey(printer, false, targetKey);
  json.Field("targetKey", target == 0 ? targetKey.Str() : std::u16string());

  tq::Text260 driverKey;
  json.Field("mapFileName", tq::BuildDriverKey(driver, driverKey) && !driver.empty()
                                ? query.GetValueByPrinter(printer, driverKey.View(), u"MapFileName")
                                : std::u16string());
  json.EndObject();
  std::printf("%s\n", json.Text().c_str());
  return 0;
}

}  // namespace

TRAYINSPECT_COMMAND("printer", "NAME", RunPrinter);

}  // namespace trayinspect
