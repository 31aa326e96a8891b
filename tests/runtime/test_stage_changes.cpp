// Whether the stage may rest: every operation that changes what it shows, plays or sends,
// or which clips it calls on, keeps it from resting after it, whether it ran between
// ticks or inside one; what changes none of it lets the stage rest on.
#include "StageHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>

namespace horavel::test {
namespace {

struct Scene {
    StageHarness h;
    std::shared_ptr<Clip> box;      // a picture
    std::shared_ptr<Clip> twoFrame; // a stopped timeline of two frames
    std::shared_ptr<Clip> idle;     // listens to nothing yet
    std::shared_ptr<Clip> handler;  // runs what a case gives it inside a tick
    std::function<void(Scene&)> inTick;

    Scene()
    {
        auto boxSymbol = std::make_shared<SymbolDef>("BOX_MCL");
        boxSymbol->frame(1).place.push_back({1, solidPicture(40, 20, 0xFF0000FF), u""});
        boxSymbol->finalize();
        h.library->addSymbol(boxSymbol);
        auto two = std::make_shared<SymbolDef>("TWO_MCL");
        two->frame(1).place.push_back({1, solidPicture(10, 10, 0xFF00FF00), u""});
        two->frame(2).place.push_back({1, solidPicture(20, 10, 0xFF00FF00), u""});
        two->finalize();
        h.library->addSymbol(two);
        h.library->addSound("CLICK_SND", std::make_shared<Pcm>());
        auto main = std::make_shared<SymbolDef>("main");
        main->finalize();
        h.start(main);
        Clip& root = h.stage->root();
        this->box = root.attachMovie("BOX_MCL", u"box", 1);
        twoFrame = root.attachMovie("TWO_MCL", u"two", 2);
        twoFrame->stop();
        idle = root.createEmptyMovieClip(u"idle", 3);
        handler = root.createEmptyMovieClip(u"handler", 4);
        handler->listenEnterFrame();
        handler->enterFrameHandler = [this] {
            if (auto run = std::exchange(inTick, nullptr))
                run(*this);
        };
    }
    bool rests() const { return h.stage->restsUntil() == Stage::kUntilEvent; }
    bool needsNextTick() const { return h.stage->restsUntil() == h.stage->ticks() + 1; }
};

struct Operation {
    const char* name;
    std::function<void(Scene&)> run;
    bool changesBetweenTicks;
    bool changesInATick;
};

const Operation kOperations[] = {
    {"PropertyWritten", [](Scene& s) { s.box->set_x(s.box->_x() + 5); }, true, true},
    {"AreaDamaged", [](Scene& s) { s.h.stage->damage(QRectF(5, 5, 10, 10)); }, true, true},
    {"WholeStageMarked", [](Scene& s) { s.h.stage->markDirty(); }, true, true},
    {"ClipMade", [](Scene& s) { s.h.stage->root().attachMovie("BOX_MCL", u"more", 10); }, true, true},
    {"ChildRemoved", [](Scene& s) { s.box->removeMovieClip(); }, true, true},
    {"FocusMoved", [](Scene& s) { s.h.stage->setFocus(s.box.get()); }, true, true},
    {"SoundStarted", [](Scene& s) { s.h.stage->startSound("CLICK_SND"); }, true, true},
    {"CommandSent", [](Scene& s) { s.h.stage->sendCommand(u"save", u"now"); }, true, true},
    {"PayloadSent", [](Scene& s) { s.h.stage->sendPayload("bytes"); }, true, true},
    {"ListensEachTick", [](Scene& s) { s.idle->listenEnterFrame(); }, true, true},
    {"ListensToThePointer", [](Scene& s) { s.idle->listenMouse(); }, true, true},
    // Inside a tick the jump's frame script waits for the handlers, which is a change
    // even when the jump places nothing new; between ticks it runs at once and changes
    // nothing here.
    {"JumpToTheFrameItShows", [](Scene& s) { s.twoFrame->gotoAndStop(1); }, false, true},
    {"JumpToAnotherFrame", [](Scene& s) { s.twoFrame->gotoAndStop(2); }, true, true},
    // What changes none of it.
    {"SoundThatIsMissing", [](Scene& s) { s.h.stage->startSound("NO_SUCH_SND"); }, false, false},
    {"ReadsOnly",
     [](Scene& s) {
         (void)s.box->_x();
         (void)s.h.stage->getTimer();
         (void)s.h.stage->accessChildren(nullptr);
     },
     false, false},
};

void PrintTo(const Operation& operation, std::ostream* out)
{
    *out << operation.name;
}

enum class When { BetweenTicks, InATick };

void PrintTo(When when, std::ostream* os)
{
    *os << (when == When::BetweenTicks ? "between ticks" : "in a tick");
}

class StageChanges : public ::testing::TestWithParam<std::tuple<Operation, When>> {};

TEST_P(StageChanges, AChangeKeepsTheStageFromRestingUntilAQuietTick)
{
    const auto& [operation, when] = GetParam();
    Scene s;
    s.h.ticks(3);
    ASSERT_TRUE(s.rests()) << "the scene settles before the operation";
    bool changes = false;
    if (when == When::BetweenTicks) {
        operation.run(s);
        changes = operation.changesBetweenTicks;
    } else {
        s.inTick = operation.run;
        s.h.ticks(1);
        ASSERT_FALSE(s.inTick) << "the handler ran the operation";
        changes = operation.changesInATick;
    }
    EXPECT_EQ(s.needsNextTick(), changes);
    EXPECT_EQ(s.rests(), !changes);
    // A tick that changes nothing lets it rest again.
    s.h.ticks(1);
    EXPECT_TRUE(s.rests());
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Operation, When>>& info)
{
    const auto& [operation, when] = info.param;
    return std::string(operation.name) + (when == When::BetweenTicks ? "_BetweenTicks" : "_InATick");
}

INSTANTIATE_TEST_SUITE_P(Operations, StageChanges,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::Values(When::BetweenTicks, When::InATick)),
                         caseName);

} // namespace
} // namespace horavel::test
