#include "app/start_addon_win.h"

#include <new>

#include "driver/addon_win.h"

namespace {

void DeleteAddOn(CAddOn* addOn) {
  delete addOn;
}

}  // namespace

int StartAddOn(std::u16string_view driverName, const tq::SystemInfo& system, tq::AppState& state,
               tq::RetryPause& pause) {
  if (state.addOnActive != 0) {
    return 1;
  }
  tq::OsVersion version;
  if (!system.QueryVersion(version) || !IsNt5OrLater(version)) {
    return 1;  // older systems run without the add-on
  }
  if (!state.addOn) {
    CAddOn* addOn = new (std::nothrow) CAddOn();
    if (addOn == nullptr) {
      return 0;
    }
    state.addOn.Set(addOn, DeleteAddOn);
  }
  CAddOn& addOn = *state.addOn.Get();
  if (addOn.IsSupportedOS() != 1) {
    return 0;
  }
  int loaded = 0;
  tq::AskUntilAnswered(
      [&] {
        bool listed = false;
        loaded = addOn.LoadAddOn(driverName, &listed);
        return loaded == 1 || listed ? tq::Answer::kAnswered : tq::Answer::kNoAnswer;
      },
      pause);
  if (loaded != 1 || addOn.BindTableB() == 0) {
    return 0;
  }
  state.addOnActive = 1;
  return 1;
}
