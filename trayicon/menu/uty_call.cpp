/*
 * Recognises utility entries of the driver's menu and takes their parameters apart. IsUtyCallEntry
 * fetches the model's utility text by way of the setup data and the profile, then tests the
 * parameter against it. SplitUtyParam yields the module path and the number, which UtyExportName
 * and IsUtyCalled turn into a function and a decision to call it. No state is kept between calls.
 */
#include "menu/uty_call.h"

#include <array>

#include "base/log.h"
#include "base/number_text.h"
#include "driver/profile_locations.h"
#include "menu/menu_commands.h"

namespace tq {
namespace {

// By number, from 1.
constexpr std::array<const char*, kUtyLastNumber> kExportNames = {
    "UtPrintNozzleTestPatternW",
    "UtCleanHeadW",
    "UtAlignGapW",
    "WndInkReplacementW",
    "UtInkReplacementW",
    "UtSetupW",
    "UtAbsInkRepW",
    "UtSetupfromKvxW",
    "UtAlignCutterW",
    "UtCleanCutterW",
    "UtAutoCleanHeadW",
    "UtSetupAutoCleanHeadW",
    "WndMaintenanceTankReplacementW",
};

}  // namespace

const char* UtyExportName(std::int32_t number) {
  if (number < kUtyFirstNumber || number > kUtyLastNumber) {
    return nullptr;
  }
  // The range check keeps the index within 0 to 12; number 11 reads index 10, "UtAutoCleanHeadW".
  return kExportNames[static_cast<std::size_t>(number - kUtyFirstNumber)];
}

bool IsUtyCalled(std::int32_t number) {
  // A number added here is called by the worker with four writable texts, so its export must have
  // that signature.
  return number == 1 || number == 2 || number == 3 || number == 11;
}

std::u16string UtySemaphoreName(std::u16string_view printerName) {
  std::u16string name(printerName);
  for (char16_t& c : name) {
    // In Windows object names a backslash ends a namespace prefix and may not appear elsewhere.
    if (c == u'\\') {
      c = u'/';
    }
  }
  return name;
}

bool SplitUtyParam(std::u16string_view param, Text260& dllPath, std::int32_t& number) {
  dllPath.Clear();
  number = 0;
  // The first mark decides: "C:\a.dll /U1 /U2" gives the path "C:\a.dll" and the number 1, as
  // reading stops at the blank.
  const std::size_t mark = param.find(kUtyNumberMark);
  if (mark == std::u16string_view::npos || !dllPath.Assign(param.substr(0, mark))) {
    return false;
  }
  number = ReadLong(param.substr(mark + std::u16string_view(kUtyNumberMark).size()), 10);
  return true;
}

std::u16string UtilityTextOf(const ProfileSources& sources, std::u16string_view driverName,
                             std::u16string_view printerName, std::u16string_view modelId) {
  if (driverName.empty() || modelId.empty()) {
    return {};
  }
  Text260 driverKey;
  if (!tq::BuildDriverKey(driverName, driverKey)) {
    return {};
  }
  const std::u16string profile =
      sources.setupData.GetValueByPrinter(printerName, driverKey.View(), u"Profile");
  LogWriteStr(u"CUtyCall::IsUtyCallMenu : csDatName", profile.c_str());
  Text260 datName;
  // A profile name too long for the fixed text counts as no utility text, rather than being looked
  // up cut short.
  if (!datName.Assign(profile)) {
    return {};
  }
  Text260 utility;
  sources.files.ReadProfileString(datName.View(), modelId, kUtilityProfileKey, utility);
  return utility.Str();
}

bool IsUtyCallEntry(const ProfileSources& sources, std::u16string_view driverName,
                    std::u16string_view printerName, std::u16string_view modelId,
                    std::u16string_view param) {
  LogWrite(u"CUtyCall::IsUtyCallMenu");
  // The parameter is tested first, so an empty one costs no setup data or profile read.
  return !param.empty() &&
         IsUtilityEntry(param, UtilityTextOf(sources, driverName, printerName, modelId));
}

}  // namespace tq
