/*
 * Checks how the easing controller walks its list of registered objects and how tweens behave on
 * top of it. The first tests register probes that log their names and may change the list in the
 * middle of a pass; the later ones start real tweens and read a clip's property after a number of
 * passes. A pass comes either from a direct enterFrame call or from a stage tick of the harness. A
 * tween writes its start value when it is started, moves one step per pass and takes itself off
 * the list on its last tick, so several tests end by expecting an empty list.
 */
#include "StageHarness.h"
#include "easing/Type1.h"
#include "easing/Type2In.h"
#include "easing/Type2Out.h"
#include "easing/Type3Out.h"
#include "easing/Type4In.h"
#include "easing/Type4Out.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace horavel::test {
namespace {

using namespace horavel::Easing;

// An engageable whose engage runs a given function, and counts.
class Probe final : public Engageable {
  public:
    // Runs in the middle of the controller's pass, so it may register or unregister objects, its
    // own probe included. Left empty, the probe only counts and logs.
    std::function<void()> action;
    int engaged = 0;
    std::vector<std::string>* log = nullptr;
    std::string name;
    void engage() override
    {
        // Counting and logging come before the action, so the log keeps the order of the scan even
        // when the action changes the list.
        ++engaged;
        if (log)
            log->push_back(name);
        if (action)
            action();
    }
};

// The probe keeps a bare pointer to the caller's vector, so no pass may engage it once that vector
// has gone out of scope.
std::shared_ptr<Probe> probe(std::vector<std::string>& log, std::string name)
{
    auto p = std::make_shared<Probe>();
    p->log = &log;
    p->name = std::move(name);
    return p;
}

class EasingTest : public ::testing::Test {
  protected:
    // Declaration order matters here: the controller reference and the clip are both initialised
    // from the harness, so it has to be built first.
    StageHarness h;
    EasingController& controller = h.controller();
    std::shared_ptr<Clip> clip = h.stage->root().createEmptyMovieClip(u"subject", 5);
};

TEST(EasingControllerLifetime, ItsPassComesFirstWhateverListenedBefore)
{
    StageHarness h;
    std::vector<std::string> log;
    auto early = h.stage->root().createEmptyMovieClip(u"early", 1);
    early->enterFrameHandler = [&] { log.push_back("handler"); };
    early->listenEnterFrame();
    // The controller is asked for only after the clip's handler is listening, yet in both ticks
    // its pass is logged ahead of the handler.
    EasingController& controller = h.controller();
    controller.register_(probe(log, "controller"));
    h.ticks(2);
    EXPECT_EQ(log, (std::vector<std::string>{"controller", "handler", "controller", "handler"}));
}

TEST_F(EasingTest, DriverClipSitsAboveEverythingOnTheRoot)
{
    // A harness of its own is needed, because the fixture has already asked for its controller.
    // Here the clips at depths 3 and 7 exist first, so the driver lands at 7 + 1 = 8.
    StageHarness other;
    other.stage->root().createEmptyMovieClip(u"a", 3);
    other.stage->root().createEmptyMovieClip(u"b", 7);
    other.controller();
    auto driver = other.stage->root().getChild(u"easing_controller_mcl");
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->depth(), 8);
}

TEST_F(EasingTest, EmptyPassDoesNothingAndTicksDrivePasses)
{
    controller.enterFrame();
    std::vector<std::string> log;
    auto a = probe(log, "a");
    controller.register_(a);
    h.ticks(3);
    EXPECT_EQ(a->engaged, 3);
}

TEST_F(EasingTest, TwiceRegisteredEngagedOnceAndOneUnregisterRemovesBoth)
{
    std::vector<std::string> log;
    auto a = probe(log, "a");
    controller.register_(a);
    controller.register_(a);
    controller.enterFrame();
    EXPECT_EQ(a->engaged, 1);
    // One call has to drop both registrations; a leftover one would show in the size and in a
    // second engage on the next pass.
    controller.unregister(a.get());
    EXPECT_EQ(controller.size(), 0u);
    controller.enterFrame();
    EXPECT_EQ(a->engaged, 1);
}

TEST_F(EasingTest, UnregisterOfUnknownOrEmptyChangesNothing)
{
    std::vector<std::string> log;
    auto a = probe(log, "a");
    auto stranger = probe(log, "s");
    controller.register_(a);
    controller.unregister(stranger.get());
    controller.unregister(static_cast<const Engageable*>(nullptr));
    EXPECT_EQ(controller.size(), 1u);
}

// The list goes from [first, last] to [first, n1, n2] while position 1 is being engaged. Simply
// moving on to position 2 would miss n1. Because the length went from 2 to 3, the scan starts
// over, skips first as already engaged, and runs n1 and n2.
TEST_F(EasingTest, CallbackStartingTwoTweensRestartsScanAndEngagesEachOnce)
{
    std::vector<std::string> log;
    auto first = probe(log, "first");
    auto n1 = probe(log, "n1");
    auto n2 = probe(log, "n2");
    auto last = probe(log, "last");
    // Capturing by reference keeps the probe from holding a shared pointer to itself through its
    // own action.
    last->action = [&] {
        controller.register_(n1);
        controller.register_(n2);
        controller.unregister(last.get());
    };
    controller.register_(first);
    controller.register_(last);
    controller.enterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last", "n1", "n2"}));
}

TEST_F(EasingTest, RemoveSelfAndAddOneDoesNotRestart)
{
    std::vector<std::string> log;
    auto a = probe(log, "a");
    auto b = probe(log, "b");
    auto c = probe(log, "c");
    auto fresh = probe(log, "new");
    // The list turns from [a, b, c] into [b, c, new]. The length is still 3, so the scan goes on
    // at position 1, which is now c.
    a->action = [&] {
        controller.unregister(a.get());
        controller.register_(fresh);
    };
    controller.register_(a);
    controller.register_(b);
    controller.register_(c);
    controller.enterFrame();
    // b moved into a's passed position and waits for the next pass; c and the new one run.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "new"}));
    log.clear();
    controller.enterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "new"}));
}

// When the list's length changes the scan starts over and engages what it passed by:
// here b, which moved up into a's place while a replaced itself. The start-over must
// find b even though what stood before it (p) was engaged and is gone.
TEST_F(EasingTest, StartingOverFindsWhatMovedUpPastTheScan)
{
    std::vector<std::string> log;
    auto p = probe(log, "p");
    auto a = probe(log, "a");
    auto b = probe(log, "b");
    auto c = probe(log, "c");
    auto d = probe(log, "d");
    auto x = probe(log, "x");
    // This turns [p, a, b, c, d] into [p, b, c, d, x] with the length still 5, so position 2 is c
    // and b is passed by.
    a->action = [&] {
        controller.unregister(a.get());
        controller.register_(x);
    };
    // Removing p leaves [b, c, d, x]. The length falls from 5 to 4, the scan starts over, and b, d
    // and x run while c is skipped as already engaged. On the second pass p is no longer listed,
    // so this removes nothing and the order stays plain.
    c->action = [&] { controller.unregister(p.get()); };
    for (const auto& object : {p, a, b, c, d})
        controller.register_(object);
    controller.enterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"p", "a", "c", "b", "d", "x"}));
    log.clear();
    controller.enterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "d", "x"}));
}

TEST_F(EasingTest, ObjectUnregisteredEarlierInThePassIsNotEngaged)
{
    std::vector<std::string> log;
    auto a = probe(log, "a");
    auto b = probe(log, "b");
    a->action = [&] { controller.unregister(b.get()); };
    controller.register_(a);
    controller.register_(b);
    controller.enterFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

// --- tweens ---------------------------------------------------------------------------

std::vector<double> runAlpha(EasingController& c, const std::shared_ptr<Clip>& clip, int ticks)
{
    // Entry i holds the alpha after pass i + 1; the start value, written before the first pass, is
    // not included.
    std::vector<double> values;
    for (int i = 0; i < ticks; ++i) {
        c.enterFrame();
        values.push_back(clip->_alpha());
    }
    return values;
}

TEST_F(EasingTest, CurvesMatchTheirTables)
{
    // With start 0, change 1 and 4 ticks, q1 to q3 are the curve at 1/4, 1/2 and 3/4 of the way.
    // Type2In, for example, gives the squares 0.0625, 0.25 and 0.5625, and Type2Out mirrors them:
    // 1 - 0.75 * 0.75 = 0.4375.
    struct Case {
        const char* name;
        // Starting is put off until the case's turn, since a tween writes to the clip and joins
        // the list as soon as it is started.
        std::function<void()> make;
        double q1, q2, q3;
    };
    const Case cases[] = {
        {"Type1", [&] { start<Type1>(controller, clip, Property::_alpha, 0, 1, 4); }, 0.25, 0.5, 0.75},
        {"Type2In", [&] { start<Type2In>(controller, clip, Property::_alpha, 0, 1, 4); }, 0.0625, 0.25,
         0.5625},
        {"Type2Out", [&] { start<Type2Out>(controller, clip, Property::_alpha, 0, 1, 4); }, 0.4375, 0.75,
         0.9375},
        {"Type3Out", [&] { start<Type3Out>(controller, clip, Property::_alpha, 0, 1, 4); }, 0.578125, 0.875,
         0.984375},
        {"Type4In", [&] { start<Type4In>(controller, clip, Property::_alpha, 0, 1, 4); }, 0.00390625, 0.0625,
         0.31640625},
        {"Type4Out", [&] { start<Type4Out>(controller, clip, Property::_alpha, 0, 1, 4); }, 0.68359375,
         0.9375, 0.99609375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // From the second case on, the clip still holds 1 from the curve before, so a 0 here shows
        // that the start value was written without a pass.
        EXPECT_EQ(clip->_alpha(), 0);
        const auto v = runAlpha(controller, clip, 4);
        EXPECT_DOUBLE_EQ(v[0], c.q1);
        EXPECT_DOUBLE_EQ(v[1], c.q2);
        EXPECT_DOUBLE_EQ(v[2], c.q3);
        EXPECT_DOUBLE_EQ(v[3], 1.0);
        EXPECT_EQ(controller.size(), 0u);
    }
}

TEST_F(EasingTest, ConstructionWritesTheStartValueAtOnce)
{
    // An alpha other than the tween's start value, so that the 0 read below must come from
    // starting the tween.
    clip->set_alpha(100);
    start<Type2Out>(controller, clip, Property::_alpha, 0, 100, 18);
    EXPECT_EQ(clip->_alpha(), 0);
    start<Type1>(controller, clip, Property::_x, 12, 5, 3);
    EXPECT_EQ(clip->_x(), 12);
}

TEST_F(EasingTest, Type2InFadeOutWithCallback)
{
    int calls = 0;
    double seen = -1;
    start<Type2In>(controller, clip, Property::_alpha, 100, -100, 20, {clip, [&] {
                                                                           ++calls;
                                                                           seen = clip->_alpha();
                                                                       }});
    // The third number is the change, not the end value: 100 - 100 * (1/20)^2 = 99.75 after one
    // tick, 100 - 25 = 75 after ten, and 0 after twenty.
    const auto v = runAlpha(controller, clip, 20);
    EXPECT_DOUBLE_EQ(v[0], 99.75);
    EXPECT_DOUBLE_EQ(v[9], 75);
    EXPECT_DOUBLE_EQ(v[19], 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 0); // the end value is in place when the callback runs
}

TEST_F(EasingTest, Type4OutTwoTicksAndType3OutTenTicks)
{
    start<Type4Out>(controller, clip, Property::_alpha, 0, 100, 2);
    auto v = runAlpha(controller, clip, 2);
    // Halfway through, 1 - (1/2)^4 = 0.9375 of the change is done.
    EXPECT_DOUBLE_EQ(v[0], 93.75);
    EXPECT_DOUBLE_EQ(v[1], 100);
    start<Type3Out>(controller, clip, Property::_alpha, 0, 100, 10);
    v = runAlpha(controller, clip, 5);
    // 1 - 0.9^3 = 0.271 of 100. Since 0.9 has no exact binary form, this value is compared with a
    // tolerance.
    EXPECT_NEAR(v[0], 27.1, 1e-9);
    EXPECT_DOUBLE_EQ(v[4], 87.5);
}

TEST_F(EasingTest, CallbackDueByShareOfTicks)
{
    struct Case {
        int duration;
        std::optional<double> prc;
        int expectedTick;
    };
    // The callback runs on the first tick whose share of the duration reaches prc. For 12 percent
    // of 18 ticks, tick 2 is at 11.1 and tick 3 at 16.7, so it is 3. Without a share it waits for
    // the last tick, and a share of 0 still needs the first tick.
    const Case cases[] = {{18, 12, 3}, {18, 50, 9}, {18, std::nullopt, 18}, {10, 0, 1}, {14, 100, 14}};
    for (const Case& c : cases) {
        int calledAt = 0;
        // Declared ahead of the start and captured by reference, because the callback reads a
        // pointer that is assigned only when start returns. The callback runs in a later pass,
        // when the pointer is set.
        std::shared_ptr<Type1> tween;
        tween = start<Type1>(controller, clip, Property::_alpha, 0, 100, c.duration,
                             {clip, [&] { calledAt = tween->tick(); }}, c.prc);
        for (int i = 0; i < c.duration; ++i)
            controller.enterFrame();
        EXPECT_EQ(calledAt, c.expectedTick) << c.duration;
    }
}

TEST_F(EasingTest, LastTickOrderIsValueThenCallbackThenLeaving)
{
    bool registeredDuringCallback = false;
    std::shared_ptr<Type1> tween;
    tween = start<Type1>(controller, clip, Property::_alpha, 0, 50, 3,
                         {clip, [&] {
                              // Read from inside the callback: the finishing tween must still be
                              // on the list here and leaves it only after the callback returns.
                              registeredDuringCallback = controller.isRegistered(tween.get());
                              // A new tween on the same property takes over from here.
                              start<Type1>(controller, clip, Property::_alpha, 50, 50, 2);
                          }});
    for (int i = 0; i < 3; ++i)
        controller.enterFrame();
    EXPECT_TRUE(registeredDuringCallback);
    EXPECT_FALSE(controller.isRegistered(tween.get()));
    // One added, one removed: the scan does not restart, and the new tween, moved into
    // the passed position, has its first tick on the next pass.
    EXPECT_DOUBLE_EQ(clip->_alpha(), 50);
    // The new tween's first of two ticks: 50 + 50 * 1/2 = 75.
    controller.enterFrame();
    EXPECT_DOUBLE_EQ(clip->_alpha(), 75);
}

TEST_F(EasingTest, InterruptedTweenKeepsValueAndNeverCallsBack)
{
    bool called = false;
    auto tween = start<Type1>(controller, clip, Property::_alpha, 0, 100, 10, {clip, [&] { called = true; }});
    runAlpha(controller, clip, 4);
    controller.unregister(tween.get());
    // Ten more passes would be more than enough for the six ticks left, so a tween still running
    // would move the alpha past 40 and call back.
    runAlpha(controller, clip, 10);
    EXPECT_DOUBLE_EQ(clip->_alpha(), 40);
    EXPECT_FALSE(called);
}

TEST_F(EasingTest, UnknownPropertyStillCountsCallsBackAndEnds)
{
    int calls = 0;
    clip->set_alpha(33);
    start<Type1>(controller, clip, propertyNamed("_rotation"), 0, 100, 3, {clip, [&] { ++calls; }});
    runAlpha(controller, clip, 3);
    EXPECT_EQ(clip->_alpha(), 33);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(controller.size(), 0u);
    EXPECT_EQ(propertyNamed("_alpha"), Property::_alpha);
    // Names are matched with their case, so a different capital gives None.
    EXPECT_EQ(propertyNamed("_Alpha"), Property::None);
}

TEST_F(EasingTest, NoCallbackWithoutObjectOrFunctionOrAboveHundred)
{
    int calls = 0;
    // The three tweens lack one condition each: no callback object, no function, and a share of
    // 101 that the last tick, at 100 percent, cannot reach.
    start<Type1>(controller, clip, Property::_alpha, 0, 1, 2, {{}, [&] { ++calls; }});
    start<Type1>(controller, clip, Property::_alpha, 0, 1, 2, {clip, {}});
    start<Type1>(controller, clip, Property::_alpha, 0, 1, 2, {clip, [&] { ++calls; }}, 101);
    runAlpha(controller, clip, 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(controller.size(), 0u);
}

TEST_F(EasingTest, RemovedSubjectAndCallbackObject)
{
    auto other = h.stage->root().createEmptyMovieClip(u"other", 6);
    int calls = 0;
    start<Type1>(controller, clip, Property::_alpha, 0, 100, 4, {other, [&] { ++calls; }});
    controller.enterFrame();
    // One of four ticks has run, so the alpha stands at 25. With its subject gone the tween writes
    // nothing more, and with the callback's object gone it makes no call. The test's own pointer
    // keeps the clip readable.
    clip->removeMovieClip();
    other->removeMovieClip();
    runAlpha(controller, clip, 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(controller.size(), 0u); // went on counting and ended
    EXPECT_DOUBLE_EQ(clip->_alpha(), 25);
}

TEST_F(EasingTest, TweenWithoutHandleRunsToItsEnd)
{
    // The returned pointer is dropped, so the controller's list has to keep the tween alive until
    // its last tick.
    start<Type1>(controller, clip, Property::_alpha, 0, 100, 5);
    h.ticks(5);
    EXPECT_EQ(clip->_alpha(), 100);
}

// A tween may hand its values to its owner instead of a property: the start value at
// once, then one a tick along the curve, the callback as usual; nothing once the owner
// has left the stage, though the tween still counts to its end.
TEST_F(EasingTest, WritingTweenHandsItsValuesToItsOwnerWhileItIsOnTheStage)
{
    std::vector<double> values;
    int calls = 0;
    // The share of 50 makes the callback due on tick 2 of 4. By then the curve has handed over 100
    // - 43.75 and 100 - 75, after the 100 given at the start.
    startWriting<Type2Out>(
        controller, clip, [&](double v) { values.push_back(v); }, 100, -100, 4, {clip, [&] { ++calls; }}, 50);
    EXPECT_EQ(values, std::vector<double>{100});
    controller.enterFrame();
    controller.enterFrame();
    EXPECT_EQ(values, (std::vector<double>{100, 100 - 43.75, 100 - 75}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clip->_alpha(), 100); // the owner's own properties are left alone
    clip->removeMovieClip();
    controller.enterFrame();
    controller.enterFrame();
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(controller.size(), 0u);
}

TEST_F(EasingTest, LaterTweenOnSamePropertyDecides)
{
    // Both tweens are halfway after one pass, the first writing 5 and the second 105. They are
    // engaged in the order they were registered, so the later write stays.
    start<Type1>(controller, clip, Property::_x, 0, 10, 2);
    start<Type1>(controller, clip, Property::_x, 100, 10, 2);
    controller.enterFrame();
    EXPECT_EQ(clip->_x(), 105);
}

} // namespace
} // namespace horavel::test
