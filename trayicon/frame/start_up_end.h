// How a start-up ends: one rule for every way it can. It ends for good (the instance removes its
// Run value and command file and switches its icon off, so that nothing starts it again) only on
// the spooler's evidence that the printer is gone or masked, on a setting that says the icon is
// off, or with a message box the user sees. Every other failure is a passing one (the spooler,
// the registry, the driver's files or modules, a value not there yet): the start-up ends quietly,
// keeping the autostart and every setting, and the next start tries again.
#pragma once

namespace tq {

// What the frame start-up answers.
inline constexpr int kStartUpRunning = 1;
inline constexpr int kStartUpEndQuietly = 0;
inline constexpr int kStartUpEndForGood = -1;  // the instance also removes its autostart

// Why a start-up ended, or that it runs.
enum class StartEnd {
  kRunning,
  // For good.
  kPrinterGone,       // the spooler's evidence: no such printer
  kPrinterMasked,     // its "KVXSetting" is 1
  kIconSwitchedOff,   // "TrayIconEnable" reads as 0
  kNoResourceModule,  // shown: "Could not find specified file."
  // Quietly, after a message box the user sees.
  kTableUnusable,  // shown: "Insufficient memory."
  // Quietly.
  kServedElsewhere,     // another instance serves the printer; it was told to refresh or close
  kBeingClaimed,        // another start of ours is claiming the printer's record
  kRemoveRequested,     // started only to close the running instance
  kNoWindow,            // the frame's window could not be made
  kTextsDoNotFit,       // the message texts could not be fixed
  kSpoolerNoAnswer,     // the spooler did not answer, also after the waits
  kNoProfile,           // no driver profile was found
  kNoTarget,            // the printer's monitoring target was neither found nor created
  kIconSettingMissing,  // "TrayIconEnable" is not there, also after the printer module was asked
  kNoMenu,              // the resource module has no menu 801 with a popup
  // Quietly, before the frame.
  kNoAddOn,     // the driver's add-on module did not load
  kNoModel,     // no model identifier
  kNoIdentity,  // no driver for the printer, or neither printer nor port name
  kNoFrame,     // the frame could not be made, or a name does not fit it
};

// The frame start-up's answer for END: kStartUpRunning, kStartUpEndQuietly or kStartUpEndForGood.
int StartUpResultOf(StartEnd end);

// Whether a start-up that answered RESULT removes its autostart and switches its icon off.
bool RemovesAutostart(int result);

// The log's words for END ("printer gone", "no answer from the spooler", ...).
const char16_t* StartEndText(StartEnd end);

}  // namespace tq
