// What the host asks of the interface through app/InterfaceAccess.h, on the assembled
// interface: the store once start-up made it, which screen can show it again, and the
// tracking screen's buttons as they are offered and withdrawn.
#include "AppHarness.h"
#include "Data.h"
#include "DisplayObject.h"
#include "InterfaceAccess.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

TEST(InterfaceAccess, TheStoreAndTheProjectsScreen)
{
    AppHarness h(startupWithProjects(3));
    EXPECT_EQ(app::storeOf(*h.stage), nullptr) << "before the start-up script ran";
    h.settle();
    Data* store = app::storeOf(*h.stage);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store, &h.data());
    EXPECT_TRUE(app::projectsAtRest(*h.stage));
    EXPECT_FALSE(app::trackingShown(*h.stage));
    EXPECT_EQ(app::offeredButton(*h.stage, app::TrackingPress::Start), nullptr);
    EXPECT_FALSE(app::anyTrackingButtonOffered(*h.stage));
}

TEST(InterfaceAccess, TheTrackingButtonsAsTheyAreOffered)
{
    AppHarness h(startupWithProjects(3));
    h.openTracking(1);
    h.ticks(30);
    ASSERT_TRUE(app::trackingShown(*h.stage));
    EXPECT_FALSE(app::projectsAtRest(*h.stage));
    // Stopped: Start is offered, Pause and Stop are not.
    const auto start = app::offeredButton(*h.stage, app::TrackingPress::Start);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(app::offeredButton(*h.stage, app::TrackingPress::Pause), nullptr);
    EXPECT_EQ(app::offeredButton(*h.stage, app::TrackingPress::Stop), nullptr);
    EXPECT_TRUE(app::anyTrackingButtonOffered(*h.stage));

    // Pressed as a screen reader does: once it has acted, every button stays withdrawn
    // until the screen shows the new state, and then Pause and Stop are offered.
    ASSERT_TRUE(h.stage->accessPress(*start));
    for (int tick = 0; tick < 60 && !h.data().isRunning(); ++tick)
        h.ticks(1);
    ASSERT_TRUE(h.data().isRunning());
    EXPECT_FALSE(app::anyTrackingButtonOffered(*h.stage));
    for (int tick = 0; tick < 120 && !app::offeredButton(*h.stage, app::TrackingPress::Pause); ++tick)
        h.ticks(1);
    EXPECT_NE(app::offeredButton(*h.stage, app::TrackingPress::Pause), nullptr);
    EXPECT_NE(app::offeredButton(*h.stage, app::TrackingPress::Stop), nullptr);
    EXPECT_EQ(app::offeredButton(*h.stage, app::TrackingPress::Start), nullptr);
}

} // namespace
} // namespace horavel::test
