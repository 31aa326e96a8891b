// The interface's context on a stage: made once, its easing controller's pass first in
// every tick, and the store made in it stepped by that controller and connected to the
// stage's clock and host.
#include "StageHarness.h"
#include "screens/AppContext.h"
#include "screens/Interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horavel::test {
namespace {

using ui::AppContext;

TEST(AppContext, MadeOnceAndFoundThroughTheStage)
{
    StageHarness h;
    auto clip = h.stage->root().createEmptyMovieClip(u"someone", 1);
    EXPECT_EQ(AppContext::of(h.stage.get()), nullptr);
    EXPECT_EQ(AppContext::of(nullptr), nullptr);
    EXPECT_EQ(ui::store(*clip), nullptr);
    EXPECT_EQ(ui::easing(*clip), nullptr);

    AppContext& app = AppContext::make(*h.stage);
    EXPECT_EQ(&AppContext::make(*h.stage), &app);
    EXPECT_EQ(AppContext::of(h.stage.get()), &app);
    EXPECT_EQ(ui::easing(*clip), &app.controller());
    EXPECT_EQ(ui::store(*clip), nullptr); // until the store is set
    auto data = Data::create(u"void", app);
    app.setStore(data);
    EXPECT_EQ(ui::store(*clip), data.get());
    // Once an object leaves the stage, it reaches neither.
    clip->removeMovieClip();
    EXPECT_EQ(ui::store(*clip), nullptr);
    EXPECT_EQ(ui::easing(*clip), nullptr);
}

TEST(AppContext, ItsControllerStepsTheStoreFirstInEveryTick)
{
    StageHarness h;
    std::vector<std::string> log;
    auto early = h.stage->root().createEmptyMovieClip(u"early", 1);
    early->enterFrameHandler = [&] { log.push_back("handler"); };
    early->listenEnterFrame();
    AppContext& app = AppContext::make(*h.stage);
    auto data = Data::create(u"void", app);
    app.setStore(data);
    data->addProject(u"A");
    data->selectProject(0);
    data->resume();
    struct Witness final : Engageable {
        std::vector<std::string>* log;
        void engage() override { log->push_back("controller"); }
    };
    auto witness = std::make_shared<Witness>();
    witness->log = &log;
    app.controller().register_(witness);
    h.ticks(3, 100);
    // The store registered and is stepped on the stage's clock.
    EXPECT_GE(data->runtimeTotal(0), 200);
    EXPECT_EQ(log, (std::vector<std::string>{"controller", "handler", "controller", "handler", "controller",
                                             "handler"}));
}

TEST(AppContext, TheStoreReachesTheHostAndTheRootThroughTheStage)
{
    StageHarness h;
    AppContext& app = AppContext::make(*h.stage);
    app.setRootVariable(u"seen", u"yes");
    EXPECT_EQ(h.stage->root().variable(u"seen"), Text(u"yes"));
    app.sendCommand(u"flush", u"payload");
    ASSERT_EQ(h.host.commands.size(), 1u);
    EXPECT_EQ(h.host.commands[0].name, Text(u"flush"));
    EXPECT_EQ(h.host.commands[0].argument, Text(u"payload"));
    // A tick run late reads the time it was due at.
    h.clock.now = 5000;
    EXPECT_EQ(app.getTimer(), 5000);
    struct Reader final : Engageable {
        AppContext* app;
        std::int64_t seen = -1;
        void engage() override { seen = app->getTimer(); }
    };
    auto reader = std::make_shared<Reader>();
    reader->app = &app;
    app.controller().register_(reader);
    h.stage->tick(4200);
    EXPECT_EQ(reader->seen, 4200);
    EXPECT_EQ(app.getTimer(), 5000);
}

} // namespace
} // namespace horavel::test
