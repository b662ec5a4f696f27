/*
 * Maps each way a start-up can end to a result code and to a log text. StartUpResultOf turns the
 * reason into a number, and RemovesAutostart then reads that number, not the reason. For example,
 * kPrinterGone gives -1 and so true, while kNoMenu gives 0 and so false.
 */
#include "frame/start_up_end.h"

namespace tq {

int StartUpResultOf(StartEnd end) {
  // There is no default label, so a compiler that checks switches over enumerations can report an
  // enumerator that was added but not listed.
  switch (end) {
    case StartEnd::kRunning:
      return kStartUpRunning;
    case StartEnd::kPrinterGone:
    case StartEnd::kPrinterMasked:
    case StartEnd::kIconSwitchedOff:
    case StartEnd::kNoResourceModule:
      return kStartUpEndForGood;
    case StartEnd::kTableUnusable:
    case StartEnd::kServedElsewhere:
    case StartEnd::kBeingClaimed:
    case StartEnd::kRemoveRequested:
    case StartEnd::kNoWindow:
    case StartEnd::kTextsDoNotFit:
    case StartEnd::kSpoolerNoAnswer:
    case StartEnd::kNoProfile:
    case StartEnd::kNoTarget:
    case StartEnd::kIconSettingMissing:
    case StartEnd::kNoMenu:
    case StartEnd::kNoAddOn:
    case StartEnd::kNoModel:
    case StartEnd::kNoIdentity:
    case StartEnd::kNoFrame:
      break;
  }
  // A value outside the list also lands here, so an unknown reason keeps the autostart.
  return kStartUpEndQuietly;
}

bool RemovesAutostart(int result) {
  return result == kStartUpEndForGood;
}

const char16_t* StartEndText(StartEnd end) {
  switch (end) {
    case StartEnd::kRunning:
      return u"running";
    case StartEnd::kPrinterGone:
      return u"printer gone";
    case StartEnd::kPrinterMasked:
      return u"printer masked";
    case StartEnd::kIconSwitchedOff:
      return u"icon switched off";
    case StartEnd::kNoResourceModule:
      return u"no resource module";
    case StartEnd::kTableUnusable:
      return u"table unusable";
    case StartEnd::kServedElsewhere:
      return u"served by another instance";
    case StartEnd::kBeingClaimed:
      return u"claimed by another start";
    case StartEnd::kRemoveRequested:
      return u"removal requested";
    case StartEnd::kNoWindow:
      return u"no window";
    case StartEnd::kTextsDoNotFit:
      return u"message texts do not fit";
    case StartEnd::kSpoolerNoAnswer:
      return u"no answer from the spooler";
    case StartEnd::kNoProfile:
      return u"no driver profile";
    case StartEnd::kNoTarget:
      return u"no monitoring target";
    case StartEnd::kIconSettingMissing:
      return u"icon setting missing";
    case StartEnd::kNoMenu:
      return u"no menu";
    case StartEnd::kNoAddOn:
      return u"no add-on";
    case StartEnd::kNoModel:
      return u"no model identifier";
    case StartEnd::kNoIdentity:
      return u"no printer identity";
    case StartEnd::kNoFrame:
      return u"no frame";
  }
  // Reached only by a value that is no enumerator, such as one cast from an integer; the caller
  // still gets a text and not null.
  return u"?";
}

}  // namespace tq
