/*
 * Checks ReleaseAppState by the pointers that reach the deleters. Each case fills a fresh
 * AppState, releases it, compares the recorded pointers and the state left behind, and then
 * releases once more with the flag raised again. No real object is needed, since ProcessObject
 * only stores the pointer and passes it on.
 */
#include "app/app_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace tq {
namespace {

// The frame and add-on types are only declared here: the test hands in stand-in addresses and
// deleters that record what would have been deleted.
std::vector<const void*> g_deleted;
void RecordFrame(CMainFrame* frame) {
  g_deleted.push_back(frame);
}
void RecordAddOn(CAddOn* addOn) {
  g_deleted.push_back(addOn);
}

TEST(AppState, Release) {
  int frameStandIn = 0;
  int addOnStandIn = 0;
  auto* frame = reinterpret_cast<CMainFrame*>(&frameStandIn);
  auto* addOn = reinterpret_cast<CAddOn*>(&addOnStandIn);
  struct Case {
    const char* what;
    bool hasFrame;
    bool hasAddOn;
    int addOnActive;
    std::vector<const void*> deleted;
    bool addOnKept;
  };
  // The expected list is compared in order, so {frame, addOn} also fixes that the frame goes
  // first.
  const Case cases[] = {
      {"nothing was created", false, false, 0, {}, false},
      {"frame and loaded add-on", true, true, 1, {frame, addOn}, false},
      {"add-on object whose module never loaded stays", true, true, 0, {frame}, true},
      {"add-on flag without an object", false, false, 1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_deleted.clear();
    AppState state;
    if (c.hasFrame) {
      state.mainFrame.Set(frame, RecordFrame);
    }
    if (c.hasAddOn) {
      state.addOn.Set(addOn, RecordAddOn);
    }
    state.addOnActive = c.addOnActive;
    ReleaseAppState(state);
    EXPECT_EQ(g_deleted, c.deleted);
    EXPECT_EQ(state.mainFrame.Get(), nullptr);
    EXPECT_EQ(state.addOn.Get(), c.addOnKept ? addOn : nullptr);
    EXPECT_EQ(state.addOnActive, 0);

    // Releasing again deletes nothing twice.
    g_deleted.clear();
    // With the flag back at 1, the add-on that was kept is now deleted, while pointers already
    // cleared reach no deleter.
    state.addOnActive = 1;
    ReleaseAppState(state);
    EXPECT_EQ(g_deleted,
              c.addOnKept ? std::vector<const void*>{addOn} : std::vector<const void*>{});
  }
}

}  // namespace
}  // namespace tq
