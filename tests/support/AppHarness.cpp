/*
 * Drives the complete main timeline on a test stage and answers questions about its state. The
 * queries read the root's frame number and the commands the host recorded. The store appears only
 * once the start-up frame has run, so openTracking ticks and settles before it touches data().
 */
#include "AppHarness.h"

#include "MainTimeline.h"
#include "screens/projects/ProjectList.h"

namespace horavel::test {

std::shared_ptr<app::AssetLibrary> sharedAssets()
{
    // Loaded once per test process, so what one harness adds to this library is still there for
    // the next.
    static auto assets = app::AssetLibrary::load();
    return assets;
}

AppHarness::AppHarness(const Text& startup) : StageHarness(sharedAssets()->library())
{
    clock.now = 5000;
    stage->setStartupText(startup);
    start(app::makeMainTimeline(*sharedAssets()));
}

const char* AppHarness::screen()
{
    switch (root()._currentframe()) {
    case 1:
    case 2:
        return "start-up";
    case 3:
        return "projects_large";
    case 4:
        return "projects";
    default:
        return "tracking";
    }
}

Text AppHarness::lastFlush() const
{
    for (auto it = host.commands.rbegin(); it != host.commands.rend(); ++it)
        if (it->name == u"flush")
            return it->argument;
    return {};
}

int AppHarness::flushes() const
{
    int n = 0;
    for (const auto& c : host.commands)
        n += c.name == u"flush";
    return n;
}

void AppHarness::settle(int maxTicks)
{
    // Looks before each tick, so an unblocked list costs none. After maxTicks it simply returns,
    // even if the list is still blocked.
    for (int i = 0; i < maxTicks; ++i) {
        auto list = on<ui::ProjectList>(u"list_mcl");
        if (list && !list->isBlocked())
            return;
        ticks(1);
    }
}

void AppHarness::openTracking(int project)
{
    ticks(1);
    settle();
    data().selectProject(project);
    root().gotoAndPlay("tracking");
}

} // namespace horavel::test
