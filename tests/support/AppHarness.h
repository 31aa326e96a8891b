#pragma once
// The real interface on a headless stage: the embedded library and the main timeline,
// started from a given data-file text, stepped tick by tick with a fake clock.
#include "AssetLibrary.h"
#include "Data.h"
#include "StageHarness.h"
#include "StartupText.h"
#include "screens/AppContext.h"

#include <gtest/gtest.h>

namespace horavel::test {

std::shared_ptr<app::AssetLibrary> sharedAssets();

class AppHarness : public StageHarness {
  public:
    // `startup` is the data file's text ("input=void" when there is none).
    explicit AppHarness(const Text& startup = u"input=void");
    // Null before the start-up frame made it.
    ui::AppContext* app() const { return ui::AppContext::of(stage.get()); }
    Data& data() { return *app()->store(); }
    Clip& root() { return stage->root(); }
    template <typename T> std::shared_ptr<T> on(TextView name) { return root().child<T>(name); }
    const char* screen(); // "start-up", "projects_large", "projects" or "tracking"
    Text lastFlush() const;
    int flushes() const;
    // Runs ticks until the list has revealed itself and answers the pointer.
    void settle(int maxTicks = 200);
    // Starts up, lets the list settle, selects `project` and goes to the tracking
    // screen; the screen's entry plays from the next tick.
    void openTracking(int project);
};

} // namespace horavel::test
