/*
 * Releases the frame before the add-on; a second call finds nothing left to delete.
 */
#include "app/app_state.h"

namespace tq {

void ReleaseAppState(AppState& state) {
  if (state.mainFrame) {
    state.mainFrame.Destroy();
  }
  if (state.addOnActive != 0) {
    state.addOn.Destroy();
    state.addOnActive = 0;
  }
}

}  // namespace tq
