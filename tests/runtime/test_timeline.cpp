/*
 * Tests how a clip's timeline plays, jumps and wraps, how children are placed, replaced and
 * removed, and in which order scripts, handlers and tweens run within a tick. A five-frame main
 * symbol places instances of a library symbol bound to a class that logs its own construction and
 * loading. Frame scripts write into the same log, so one list shows the order of events. The last
 * test builds its own harness and checks that a fade started on one frame has ended when a later
 * frame's script runs, whichever way the first frame was reached.
 */
#include "Bitmap.h"
#include "StageHarness.h"
#include "easing/Type1.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

// A class bound to a symbol that records when it is constructed and loaded.
class Recorder : public Clip {
  public:
    // Static because the library creates the instances itself, leaving no way to hand them a log.
    // Null means no logging.
    static inline std::vector<std::string>* log = nullptr;
    void onConstruct() override
    {
        // The child count shows that the symbol's own first frame is already in place when this
        // runs.
        if (log)
            log->push_back("construct " + toAscii(_name()) +
                           " children=" + std::to_string(children().size()));
    }
    void onLoad() override
    {
        if (log)
            log->push_back("load " + toAscii(_name()));
    }
};

class TimelineTest : public ::testing::Test {
  protected:
    // Declared before the harness, so it outlives the clips the harness holds.
    std::vector<std::string> log;
    StageHarness h;
    std::shared_ptr<SymbolDef> main = std::make_shared<SymbolDef>("main");

    void SetUp() override
    {
        Recorder::log = &log;
        auto item = std::make_shared<SymbolDef>("ITEM_MCL");
        item->frame(1).place.push_back({1, solidPicture(10, 10, 0xFF000000), u"face"});
        item->finalize();
        h.library->addSymbol(item);
        h.library->bindClass("ITEM_MCL", [] { return std::make_shared<Recorder>(); });
        h.library->addSound("DING_SND", std::make_shared<Pcm>());

        // The frames build on one another: depth 1 holds the background, frame 3 adds depths 2 and
        // 3, and frame 4 clears depth 2 and fills depth 5. What a frame does not mention stays as
        // it was.
        main->frame(1).place.push_back({1, solidPicture(519, 263, 0xFF333333), u"bg"});
        main->frame(2).script = [this](Clip&) { log.push_back("script 2"); };
        auto& f3 = main->frame(3);
        f3.place.push_back({2, std::string("ITEM_MCL"), u"a_mcl", 10, 20});
        f3.place.push_back({3, std::string("ITEM_MCL"), u"b_mcl", 30, 40});
        f3.script = [this](Clip& root) {
            log.push_back("script 3 a=" + std::string(root.getChild(u"a_mcl") ? "yes" : "no"));
            root.stop();
        };
        f3.sounds.push_back("DING_SND");
        auto& f4 = main->frame(4);
        f4.remove = {2};
        f4.place.push_back({5, std::string("ITEM_MCL"), u"c_mcl", 0, 0});
        f4.sounds.push_back("MISSING_SND");
        // Asking for the frame creates it. It is empty, and it makes the timeline five frames
        // long, so that wrapping happens after frame 5.
        main->frame(5);
        main->label("three", 3);
        main->label("four", 4);
        main->finalize();
    }
    // The log belongs to the fixture object, which is gone after the test, so the static pointer
    // must be cleared or later clips would write to a dead vector.
    void TearDown() override { Recorder::log = nullptr; }
};

TEST_F(TimelineTest, PlaysFromFrameOneAndStopsWhereTheScriptSays)
{
    // Starting already shows frame 1, and each tick then moves on by one frame. The stop in frame
    // 3's script holds it there for the five extra ticks, and the sound is not started again.
    h.start(main);
    EXPECT_EQ(h.stage->root()._currentframe(), 1);
    h.ticks(1);
    EXPECT_EQ(h.stage->root()._currentframe(), 2);
    h.ticks(1);
    EXPECT_EQ(h.stage->root()._currentframe(), 3);
    h.ticks(5);
    EXPECT_EQ(h.stage->root()._currentframe(), 3);
    // Instances exist, constructed with their children and loaded, before the script.
    EXPECT_EQ(
        log, (std::vector<std::string>{"script 2", "construct a_mcl children=1", "construct b_mcl children=1",
                                       "load a_mcl", "load b_mcl", "script 3 a=yes"}));
    EXPECT_EQ(h.sounds.started, (std::vector<std::string>{"DING_SND"}));
    auto a = h.stage->root().child<Recorder>(u"a_mcl");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->_x(), 10);
    EXPECT_EQ(a->_y(), 20);
}

TEST_F(TimelineTest, JumpRemovesAndPlacesAndKeepsWhatStays)
{
    h.start(main);
    h.stage->root().gotoAndStop("three");
    auto a = h.stage->root().child<Clip>(u"a_mcl");
    auto b = h.stage->root().child<Clip>(u"b_mcl");
    // Set from outside the timeline, so the value can survive only if frame 4 keeps the instance
    // and does not build a new one.
    b->set_alpha(40);
    h.stage->root().gotoAndStop("four");
    EXPECT_TRUE(a->isRemoved());
    EXPECT_FALSE(h.stage->root().getChild(u"a_mcl"));
    EXPECT_EQ(h.stage->root().child<Clip>(u"b_mcl"), b); // the same instance
    EXPECT_EQ(b->_alpha(), 40);
    EXPECT_TRUE(h.stage->root().getChild(u"c_mcl"));
    EXPECT_EQ(h.sounds.count("MISSING_SND"), 0); // a missing name is silent
    EXPECT_EQ(h.sounds.count("DING_SND"), 1);
    // Back to an earlier frame: rebuilt as that frame defines it.
    h.stage->root().gotoAndStop(1);
    EXPECT_TRUE(b->isRemoved());
    EXPECT_FALSE(h.stage->root().getChild(u"c_mcl"));
    EXPECT_TRUE(h.stage->root().getChild(u"bg"));
}

TEST_F(TimelineTest, CodeMadeClipsSurviveMovesAndWrapKeepsProperties)
{
    h.start(main);
    auto made = h.stage->root().createEmptyMovieClip(u"made", h.stage->root().getNextHighestDepth());
    // The first free depth is 0 even though the background is on the root, so timeline children do
    // not count here. Clips made by code therefore do not collide with timeline depths.
    EXPECT_EQ(made->depth(), 0); // the timeline's own children lie below
    h.stage->root().gotoAndStop("four");
    h.stage->root().gotoAndPlay(5);
    auto bg = h.stage->root().getChild(u"bg");
    bg->set_x(7);
    // Frame 1 defines the background again at the same depth, and the wrap finds that instance
    // still there. It is kept with its x of 7 and not reset to the frame's position.
    h.ticks(1); // wraps to frame 1
    EXPECT_EQ(h.stage->root()._currentframe(), 1);
    EXPECT_FALSE(made->isRemoved());
    EXPECT_EQ(h.stage->root().getChild(u"made"), made);
    EXPECT_EQ(h.stage->root().getChild(u"bg"), bg);
    EXPECT_EQ(bg->_x(), 7);
}

TEST_F(TimelineTest, RemovedClipIgnoresWritesAndIsToldApart)
{
    h.start(main);
    auto clip = h.stage->root().createEmptyMovieClip(u"gone", 4);
    std::weak_ptr<Clip> weak = clip;
    clip->set_x(5);
    clip->removeMovieClip();
    EXPECT_TRUE(clip->isRemoved());
    clip->set_x(50);
    clip->set_alpha(0);
    clip->setVariable(u"v", u"x");
    EXPECT_EQ(clip->_x(), 5);
    EXPECT_EQ(clip->_alpha(), 100);
    EXPECT_FALSE(clip->createEmptyMovieClip(u"child", 0));
    // This was the last strong reference, so the weak one expires: neither the stage nor its
    // parent may still own a removed clip.
    clip.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(TimelineTest, ChildrenByNameAndDepth)
{
    h.start(main);
    Clip& root = h.stage->root();
    auto a = root.createEmptyMovieClip(u"x", 3);
    auto b = root.createEmptyMovieClip(u"y", 1);
    // One above the highest depth in use, 3 + 1, and not the number of children or the gap at 2.
    EXPECT_EQ(root.getNextHighestDepth(), 4);
    auto c = root.createEmptyMovieClip(u"z", 3); // replaces what stood at depth 3
    EXPECT_TRUE(a->isRemoved());
    EXPECT_EQ(root.getChild(u"z"), c);
    EXPECT_EQ(root.childAtDepth(1), b);
    EXPECT_EQ(root.attachMovie("NOPE_MCL", u"n", 9), nullptr);
    auto item = root.attachMovie("ITEM_MCL", u"item", 9);
    ASSERT_TRUE(std::dynamic_pointer_cast<Recorder>(item));
    EXPECT_EQ(item->_width(), 10);
    item->set_xscale(50);
    EXPECT_EQ(item->_width(), 5);
    // Setting a height works through the scale: 30 over the picture's own 10 gives 300 percent.
    item->set_height(30);
    EXPECT_EQ(item->_yscale(), 300);
}

TEST_F(TimelineTest, ScriptsSeeStartupVariables)
{
    // Has to come before the start, so that the variables exist when the first scripts run. The
    // text is split at "&" before the escapes are decoded; the other way round, %26 would cut the
    // value short at "a b".
    h.stage->setStartupText(u"debug=1&input=a+b%26c");
    h.start(main);
    EXPECT_EQ(h.stage->root().variable(u"input"), u"a b&c");
    EXPECT_EQ(h.stage->root().variable(u"debug"), u"1");
}

TEST_F(TimelineTest, EnterFrameRunsOncePerTickForLiveClips)
{
    h.start(main);
    int a = 0, b = 0;
    auto ca = h.stage->root().createEmptyMovieClip(u"a", 1);
    auto cb = h.stage->root().createEmptyMovieClip(u"b", 2);
    // Setting the handler is followed by listenEnterFrame(), which enters the clip in the tick
    // list. The counts are 2 + 3 for the clip that stays and 2 for the one removed in between.
    ca->enterFrameHandler = [&] { ++a; };
    ca->listenEnterFrame();
    cb->enterFrameHandler = [&] { ++b; };
    cb->listenEnterFrame();
    h.ticks(2);
    cb->removeMovieClip();
    h.ticks(3);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 2);
}

// Listening again, or again after a pause, keeps one place in the list: the handler still
// runs once a tick, and not at all while the clip does not listen. The same for the
// pointer's handlers.
TEST_F(TimelineTest, ListeningTwiceStillRunsTheHandlersOnce)
{
    struct Counting : Clip {
        int ticks = 0, moves = 0;
        void onEnterFrame() override { ++ticks; }
        void onMouseMove() override { ++moves; }
    };
    h.start(main);
    auto counting = std::make_shared<Counting>();
    // The object is built here and handed in, so the test keeps its concrete type and can read the
    // counters. No symbol is needed.
    auto clip = h.stage->createClip(h.stage->root(), nullptr, u"a", 1, counting);
    const int& ticks = counting->ticks;
    const int& moves = counting->moves;
    clip->listenEnterFrame();
    clip->listenEnterFrame();
    clip->listenMouse();
    clip->listenMouse();
    h.ticks(2);
    h.move(10, 10);
    clip->listenEnterFrame(false);
    clip->listenMouse(false);
    h.ticks(2);
    h.move(20, 20);
    clip->listenEnterFrame();
    clip->listenMouse();
    h.ticks(3);
    h.move(30, 30);
    // Two ticks, none while paused, then three make 5. The pointer moves count 1 + 0 + 1. A
    // doubled entry would give higher numbers.
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(moves, 2);
}

// Ways a clip's timeline comes to a frame, each at another point of a tick.
enum class Reach { BetweenTicks, TweenCallback, PerTickHandler, MainTimelineScript, PlayingOn };

TEST(TickOrder, AFadeStartedOnAFrameEndsBeforeTheFrameThatReliesOnIt)
{
    constexpr int kFade = 4;
    struct Case {
        const char* name;
        Reach reach;
        int firstStep; // ticks from the one the frame is reached in to the fade's first step
    };
    // The main timeline's script runs early enough in a tick for the fade to take its first step
    // in that same tick, hence 0. In the other cases the first step comes with the next tick.
    const Case cases[] = {
        {"pointer event between ticks", Reach::BetweenTicks, 1},
        {"tween callback in the pass", Reach::TweenCallback, 1},
        {"another clip's per-tick handler", Reach::PerTickHandler, 1},
        {"main timeline's frame script", Reach::MainTimelineScript, 0},
        {"its own timeline playing on", Reach::PlayingOn, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageHarness h;
        h.library->addSound("DING_SND", std::make_shared<Pcm>());
        Easing::EasingController& controller = h.controller();
        // A clip like a status indicator: frame 2 starts a fade and a sound, and frame
        // 2 + kFade goes on from where the fade must have ended.
        std::shared_ptr<Easing::Type1> fade;
        long reachedOn = -1, reliedOn = -1;
        bool endedBefore = false;
        double alphaThen = -1;
        auto chain = std::make_shared<SymbolDef>("CHAIN_MCL");
        chain->frame(1).place.push_back({1, solidPicture(10, 10, 0xFF000000), u"face"});
        // The clip waits on frame 1 to be sent on, except in the case where it should reach frame
        // 2 by itself.
        chain->frame(1).script = [&](Clip& self) {
            if (c.reach != Reach::PlayingOn)
                self.stop();
        };
        chain->frame(2).script = [&](Clip& self) {
            reachedOn = h.stage->ticks();
            fade = Easing::start<Easing::Type1>(controller, self.getChild(u"face"), Easing::Property::_alpha,
                                                0, 100, kFade);
        };
        chain->frame(2).sounds.push_back("DING_SND");
        // Frame 6 is reached four ticks after frame 2. When the first step comes a tick late, the
        // fourth falls in the very tick of this script, so the tween pass has to come before it.
        chain->frame(2 + kFade).script = [&](Clip& self) {
            reliedOn = h.stage->ticks();
            endedBefore = !controller.isRegistered(fade.get());
            alphaThen = self.getChild(u"face")->_alpha();
            self.stop();
        };
        chain->label("go", 2);
        chain->finalize();
        h.library->addSymbol(chain);
        auto main = std::make_shared<SymbolDef>("main");
        main->frame(1).place.push_back({1, std::string("CHAIN_MCL"), u"chain_mcl"});
        main->frame(2).script = [&](Clip& root) {
            if (c.reach == Reach::MainTimelineScript)
                root.child<Clip>(u"chain_mcl")->gotoAndPlay("go");
            root.stop();
        };
        main->finalize();
        h.start(main);
        auto clip = h.stage->root().child<Clip>(u"chain_mcl");
        ASSERT_TRUE(clip);
        auto go = [clip] { clip->gotoAndPlay("go"); };

        // The main timeline reaches frame 2 in this tick. In the last two cases the clip reaches
        // its own frame 2 here as well, so the switch has nothing to do for them.
        h.ticks(1);
        std::shared_ptr<Clip> other;
        switch (c.reach) {
        case Reach::BetweenTicks:
            go();
            break;
        case Reach::TweenCallback:
            // Halfway, so that the tween stays registered and the fade's registration
            // lengthens the list in the pass, which then reaches the fade at once.
            Easing::start<Easing::Type1>(controller, clip, Easing::Property::None, 0, 0, 2, {clip, go}, 50);
            break;
        case Reach::PerTickHandler:
            other = h.stage->root().createEmptyMovieClip(u"other", 1);
            other->enterFrameHandler = [&] {
                // The tick after the one above, so the jump happens once and from within the
                // handler.
                if (h.stage->ticks() == 2)
                    go();
            };
            other->listenEnterFrame();
            break;
        case Reach::MainTimelineScript:
        case Reach::PlayingOn:
            break;
        }
        // Still negative when the switch only prepared the jump, as for the callback and the
        // handler, which need a tick to run.
        if (reachedOn < 0)
            h.ticks(1);
        ASSERT_GE(reachedOn, 1);
        // The frame's sound starts in the tick the frame is reached in.
        EXPECT_EQ(h.sounds.count("DING_SND"), 1);
        // Entry 0 is the value at the end of the tick the frame was reached in, or right after the
        // call when that came between ticks.
        std::vector<double> alphaAfter{clip->getChild(u"face")->_alpha()}; // by ticks since reachedOn
        // Stops as soon as the later frame's script has run. The limit allows one tick more than
        // expected, so a late frame shows up as a wrong difference below and a missing one cannot
        // loop forever.
        for (int t = 1; t <= kFade + 1 && reliedOn < 0; ++t) {
            h.ticks(1);
            alphaAfter.push_back(clip->getChild(u"face")->_alpha());
        }
        // The first step lands where it should, and one step follows each tick.
        const auto first = static_cast<std::size_t>(c.firstStep);
        ASSERT_GE(alphaAfter.size(), first + kFade);
        // Skipped for a first step of 0, where the unsigned index would wrap around. In the other
        // cases the fade must still be at its start value, even if the running pass has already
        // reached it.
        if (first > 0) {
            EXPECT_DOUBLE_EQ(alphaAfter[first - 1], 0);
        }
        // Four linear steps from 0 to 100 give 25, 50, 75 and 100. A skipped or doubled step would
        // shift the values from there on.
        for (std::size_t i = 0; i < kFade; ++i)
            EXPECT_DOUBLE_EQ(alphaAfter[first + i], 25.0 * (i + 1)) << i;
        // Frame 2 + kFade comes kFade ticks after frame 2, and finds the fade ended.
        EXPECT_EQ(reliedOn - reachedOn, kFade);
        EXPECT_TRUE(endedBefore);
        EXPECT_DOUBLE_EQ(alphaThen, 100);
    }
}

} // namespace
} // namespace horavel::test
