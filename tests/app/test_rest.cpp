// Resting between events: the real driver, which lets the stage wait out the ticks it
// can do without and runs them late before the next event, must show, play, send and
// save exactly what a host that ticks every time does, at the same moments; and what an
// event starts after a rest must move from the next tick on, one step a tick.
#include "AppHarness.h"
#include "DrivenStage.h"
#include "TextField.h"
#include "easing/Type1.h"
#include "screens/tracking/Header.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace horavel::test {
namespace {

constexpr int kHeartbeatTicks = Stage::kTicksPerSecond; // a resting host still wakes once a second
// The most a tick can come after the one before, in whole milliseconds.
const std::int64_t kPeriodMs = static_cast<std::int64_t>(std::ceil(StageDriver::kTickMs));

// An event the script injects between the tick before its step and the tick of its step.
using Action = std::function<void(StageHarness&)>;

struct Session {
    const char* name;
    int projects;
    int steps;
    std::multimap<int, Action> events;
};

// What a user meets, step by step: the frame on screen after each step, and when each
// sound started and each command (a save among them) went out.
struct Trace {
    std::vector<std::size_t> frames;
    std::vector<std::pair<int, std::string>> sounds;
    std::vector<std::pair<int, std::string>> commands;
    long ticks = 0;
    std::vector<int> firings; // the timer's firings up to the end of each step
};

// Tick n is due n tick periods after the first frame; a timer fires at the first whole
// millisecond at which it is due.
std::int64_t tickTime(long tick)
{
    constexpr std::int64_t perSecond = Stage::kTicksPerSecond;
    return (tick * 1000 + perSecond - 1) / perSecond;
}

// Between the tick before step n and the tick of step n.
std::int64_t eventTime(int step)
{
    return tickTime(step - 1) + 20;
}

std::size_t hashOf(const QImage& image)
{
    return qHashBits(image.constBits(), static_cast<std::size_t>(image.sizeInBytes()));
}

enum class Host { TicksEveryTime, Driver };

Trace run(const Session& session, Host mode)
{
    AppHarness h(startupWithProjects(session.projects));
    h.clock.now = 0;
    std::optional<DrivenStage> driven;
    if (mode == Host::Driver)
        driven.emplace(h);
    Trace trace;
    QImage shown = h.frame();
    std::size_t soundsSeen = 0, commandsSeen = 0;
    auto record = [&](int step) {
        for (; soundsSeen < h.sounds.started.size(); ++soundsSeen)
            trace.sounds.emplace_back(step, h.sounds.started[soundsSeen]);
        for (; commandsSeen < h.host.commands.size(); ++commandsSeen) {
            const auto& c = h.host.commands[commandsSeen];
            trace.commands.emplace_back(step, toAscii(c.name) + "|" + toAscii(c.argument));
        }
    };
    for (int step = 1; step <= session.steps; ++step) {
        const auto [first, last] = session.events.equal_range(step);
        if (driven) {
            for (auto it = first; it != last; ++it)
                driven->at(eventTime(step), [&](Stage&) { it->second(h); });
            driven->runUntil(tickTime(step));
            record(step);
            trace.frames.push_back(hashOf(driven->shown.image));
            trace.firings.push_back(driven->firings);
            continue;
        }
        h.clock.now = eventTime(step);
        for (auto it = first; it != last; ++it)
            it->second(h);
        h.clock.now = tickTime(step);
        h.stage->tick();
        if (h.stage->needsRender())
            shown = h.frame();
        record(step);
        trace.frames.push_back(hashOf(shown));
    }
    // The clock reads the same number of ticks either way once it looks.
    if (driven)
        driven->at(eventTime(session.steps + 1), [](Stage&) {});
    record(session.steps + 1);
    trace.ticks = h.stage->ticks();
    return trace;
}

// Presses and releases at a point, with the pointer brought there first.
Action clickAt(double x, double y)
{
    return [x, y](StageHarness& h) { h.click(x, y); };
}
Action moveTo(double x, double y)
{
    return [x, y](StageHarness& h) { h.move(x, y); };
}

constexpr double kRowX = 150, kRow1Y = 23 + 12 + 6;

// Both list layouts, the double press (one too slow, one in time), the tracking screen
// with a project running past several saves, paused and stopped, the way back, and the
// New Task field with its blinking caret.
Session fullSession(const char* name, int projects)
{
    Session s{name, projects, 1500, {}};
    s.events.emplace(90, moveTo(kRowX, kRow1Y));
    s.events.emplace(150, clickAt(kRowX, kRow1Y));
    s.events.emplace(175, clickAt(kRowX, kRow1Y)); // the double-press window has closed
    s.events.emplace(200, clickAt(kRowX, kRow1Y));
    s.events.emplace(203, clickAt(kRowX, kRow1Y)); // in time: the project opens
    s.events.emplace(204, moveTo(300, 200));
    s.events.emplace(300, clickAt(11 + 64, 129)); // resume: the clock runs, saves every 92 ticks
    s.events.emplace(301, moveTo(300, 200));
    s.events.emplace(560, clickAt(140 + 64, 129)); // pause
    s.events.emplace(561, moveTo(300, 200));
    s.events.emplace(700, clickAt(269 + 56, 129)); // stop
    s.events.emplace(701, moveTo(300, 200));
    s.events.emplace(900, clickAt(381 + 63, 129)); // back to the list
    s.events.emplace(901, moveTo(300, 200));
    s.events.emplace(1100, clickAt(40, 32)); // New Task
    s.events.emplace(1101, moveTo(300, 240));
    s.events.emplace(1130, [](StageHarness& h) { h.type(u"Hi"); });
    s.events.emplace(1300, clickAt(164, 189)); // create
    s.events.emplace(1301, moveTo(300, 240));
    if (projects > 19) {
        s.events.emplace(1400, [](StageHarness& h) { h.stage->mouseWheel({kRowX, kRow1Y}, {-3, 0}); });
        s.events.emplace(1420, [](StageHarness& h) { h.stage->mouseWheel({kRowX, kRow1Y}, {2, 0}); });
    }
    return s;
}

class Resting : public ::testing::TestWithParam<int> {};

TEST_P(Resting, RestingHostShowsPlaysAndSavesTheSameAtTheSameSteps)
{
    const Session session = fullSession("session", GetParam());
    const Trace every = run(session, Host::TicksEveryTime);
    const Trace rests = run(session, Host::Driver);

    // The session did what it was meant to: sounds, saves while running, and a new project.
    ASSERT_FALSE(every.sounds.empty());
    int saves = 0;
    for (const auto& [step, c] : every.commands)
        saves += c.rfind("flush|", 0) == 0;
    ASSERT_GE(saves, 5);

    EXPECT_EQ(rests.ticks, every.ticks);
    EXPECT_EQ(rests.sounds, every.sounds);
    EXPECT_EQ(rests.commands, every.commands);
    ASSERT_EQ(rests.frames.size(), every.frames.size());
    for (std::size_t i = 0; i < every.frames.size(); ++i)
        ASSERT_EQ(rests.frames[i], every.frames[i]) << "frame after step " << i + 1;

    // And it did rest: on the settled tracking screen and the settled list the timer
    // fired about once a second.
    for (int from : {800, 1000}) {
        const int wakes = rests.firings[from + 95] - rests.firings[from - 1];
        EXPECT_LE(wakes, 96 / kHeartbeatTicks + 1) << "steps " << from << " to " << from + 95;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Resting, ::testing::Values(3, 25));

// The moments that must never be waited out, each just after the event that starts it.
TEST(Resting, SettledListRestsUntilAnEventAndAnEventEndsTheRest)
{
    AppHarness h(startupWithProjects(3));
    h.ticks(1);
    h.settle();
    h.ticks(60);
    EXPECT_EQ(h.stage->restsUntil(), Stage::kUntilEvent);
    h.move(kRowX, kRow1Y);
    EXPECT_EQ(h.stage->restsUntil(), h.stage->ticks() + 1) << "an event is acted on by the next tick";
    h.ticks(40);
    EXPECT_EQ(h.stage->restsUntil(), Stage::kUntilEvent);
}

// What changes the stage between ticks without an event (a command's handler, a save,
// a sound) ends a rest at the next tick just as an event does.
TEST(Resting, AnythingThatMakesTheStageBusyBetweenTicksEndsTheRest)
{
    struct Case {
        const char* name;
        std::function<void(AppHarness&)> act;
    };
    const Case cases[] = {
        {"a sound started", [](AppHarness& h) { h.stage->startSound("BUTTON_PRESS_SND"); }},
        {"a tween registered",
         [](AppHarness& h) {
             auto list = h.on<Clip>(u"list_mcl");
             Easing::start<Easing::Type1>(h.app()->controller(), list, Easing::Property::_alpha,
                                          list->_alpha(), 0, 4);
         }},
        {"a timeline played", [](AppHarness& h) { h.root().play(); }},
        {"a frame jump", [](AppHarness& h) { h.root().gotoAndStop("projects"); }},
        {"focus",
         [](AppHarness& h) {
             h.stage->setFocus(h.on<Clip>(u"popup_new_task_mcl")->child<TextField>(u"task_name_tf").get());
         }},
        {"a drag", [](AppHarness& h) { h.on<Clip>(u"list_mcl")->startDrag(QRectF(96, 23, 0, 0)); }},
        {"a command",
         [](AppHarness& h) {
             h.data().saveOnExit();
             h.data().export_();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h(startupWithProjects(3));
        h.ticks(1);
        h.settle();
        h.ticks(60);
        ASSERT_EQ(h.stage->restsUntil(), Stage::kUntilEvent);
        c.act(h);
        EXPECT_EQ(h.stage->restsUntil(), h.stage->ticks() + 1);
    }
}

// While a total counts, the rest ends before every tick that shows something (the
// next second, the colons going, the save), and the process wakes a few times a second,
// not 24: every tick it would have waited out changes nothing on screen or on disk.
TEST(Resting, WhileAProjectCountsOnlyTheTicksThatShowSomethingWake)
{
    AppHarness h(startupWithProjects(3));
    h.openTracking(1);
    h.ticks(60);
    EXPECT_EQ(h.stage->restsUntil(), Stage::kUntilEvent) << "stopped, the tracking screen rests";
    for (int button : {0, 1}) { // resume, then pause
        SCOPED_TRACE(button == 0 ? "running" : "paused");
        const double xs[] = {11 + 64, 140 + 64};
        h.click(xs[button], 129);
        h.move(300, 200);
        h.ticks(90); // the status indicator's change plays out
        (void)h.frame();
        const std::size_t savesBefore = h.host.commands.size();
        int wakes = 0, restedTicks = 0, savesWhileResting = 0;
        long until = h.stage->ticks() + 1;
        for (int i = 0; i < 240; ++i) {
            const bool resting = h.stage->ticks() + 1 < until;
            const std::size_t commands = h.host.commands.size();
            h.ticks(1);
            if (resting) {
                ++restedTicks;
                EXPECT_FALSE(h.stage->needsRender()) << "a waited tick changed the screen, tick " << i;
                savesWhileResting += static_cast<int>(h.host.commands.size() - commands);
            } else {
                ++wakes;
            }
            (void)h.frame();
            if (!resting || h.stage->ticks() >= until)
                until = h.stage->restsUntil();
        }
        EXPECT_EQ(savesWhileResting, 0);
        EXPECT_GT(h.host.commands.size(), savesBefore) << "it saved while counting";
        EXPECT_GE(restedTicks, 168);
        EXPECT_LE(wakes, 72) << "a few a second, not 24";
    }
}

TEST(Resting, StoppedHeaderHoldsTheRestUntilTheColonsAreBack)
{
    AppHarness h(startupWithProjects(3));
    h.openTracking(1);
    h.ticks(60);
    h.click(11 + 64, 129); // resume
    h.move(300, 200);
    auto header = h.on<ui::Header>(u"header_mcl");
    ASSERT_TRUE(header);
    auto total = [&] { return header->child<TextField>(u"total_tf")->text().toText(); };
    // Stopped (by the store itself, at an exact tick) while the running total blinks
    // without its colons: nothing else moves on the screen then.
    int guard = 0;
    while (!(h.data().isRunning() && total().find(u':') == Text::npos) && ++guard < 100)
        h.ticks(1);
    ASSERT_LT(guard, 100) << "the colons never blinked";
    h.data().stop();
    for (guard = 0; total().find(u':') == Text::npos && guard < 48; ++guard) {
        EXPECT_FALSE(header->restsOnTick()) << "tick " << guard;
        h.ticks(1);
    }
    EXPECT_NE(total().find(u':'), Text::npos) << "the colons came back";
    h.ticks(30);
    EXPECT_TRUE(header->restsOnTick());
}

TEST(Resting, AFocusedFieldRestsOnlyUntilTheCaretBlinks)
{
    AppHarness h(startupWithProjects(3));
    h.ticks(1);
    h.settle();
    h.click(40, 32);
    h.move(300, 240);
    h.ticks(60);
    ASSERT_TRUE(h.stage->focusedField());
    const long until = h.stage->restsUntil();
    EXPECT_GT(until, h.stage->ticks());
    EXPECT_LE(until, h.stage->ticks() + Stage::kTicksPerSecond / 2);
    EXPECT_EQ(until % (Stage::kTicksPerSecond / 2), 0);
}

// After a rest, whatever an event starts moves from the next tick on, one step a tick:
// the timer is due within a tick period of the event, and while the frame keeps
// changing each firing runs one tick, a period after the one before, never a batch.
enum class Situation { SettledList, ProjectRunning, NewTaskPopup };
enum class Input { OntoButton, OntoRowOrHeader, Press, Key };

struct AfterRest {
    Situation situation;
    Input input;
    bool fades;  // what the event starts changes the frame over several ticks
    bool atOnce; // and something shows with the event itself
};

std::ostream& operator<<(std::ostream& os, const AfterRest& c)
{
    const char* situations[] = {"settled list", "project running", "New Task popup"};
    const char* inputs[] = {"onto a button", "onto a row or the header", "press", "key"};
    return os << situations[static_cast<int>(c.situation)] << ", " << inputs[static_cast<int>(c.input)];
}

class AnEventAfterARest : public ::testing::TestWithParam<AfterRest> {};

// Where each input lands in each situation.
Action inputFor(Situation situation, Input input)
{
    switch (situation) {
    case Situation::SettledList:
        switch (input) {
        case Input::OntoButton:
            return moveTo(40, 32); // New Task: its hover fades in over 12 ticks
        case Input::OntoRowOrHeader:
            return moveTo(kRowX, kRow1Y); // the row's dark panel fades in
        case Input::Press:
            return clickAt(kRowX, kRow1Y); // selects the row
        case Input::Key:
            return [](StageHarness& h) { h.type(u"a"); };
        }
        break;
    case Situation::ProjectRunning:
        switch (input) {
        case Input::OntoButton:
            return moveTo(269 + 56, 129); // Stop's hover
        case Input::OntoRowOrHeader:
            return moveTo(260, 30);
        case Input::Press:
            return clickAt(140 + 64, 129); // Pause: its flash, then the indicators change
        case Input::Key:
            return [](StageHarness& h) { h.type(u"a"); };
        }
        break;
    case Situation::NewTaskPopup:
        switch (input) {
        case Input::OntoButton:
            return moveTo(164, 189); // CREATE's hover
        case Input::OntoRowOrHeader:
            return moveTo(kRowX, kRow1Y);
        case Input::Press:
            return clickAt(351, 189); // CANCEL: its flash, then the popup closes
        case Input::Key:
            return [](StageHarness& h) { h.type(u"H"); };
        }
        break;
    }
    return {};
}

// Brings the app into the situation with the driver resting; returns when the timer
// next fires on its own.
void bringAbout(AppHarness& h, DrivenStage& d, Situation situation)
{
    auto go = [&](std::int64_t ms, Action action) { d.at(d.h.clock.now + ms, [&](Stage&) { action(h); }); };
    d.runUntil(5000); // the list reveals itself and settles
    if (situation == Situation::NewTaskPopup) {
        go(10, clickAt(40, 32));
        go(10, moveTo(300, 240));
    } else if (situation == Situation::ProjectRunning) {
        go(10, clickAt(kRowX, kRow1Y));
        go(200, clickAt(kRowX, kRow1Y)); // a double press opens the project
        go(10, moveTo(300, 200));
        go(3000, clickAt(11 + 64, 129)); // resume
        go(10, moveTo(300, 200));
    }
    d.runUntil(d.h.clock.now + 4000);
    // A caret's blink, or a second shown, takes a tick after it before the next rest.
    for (int i = 0; i < 2 && !d.driver.resting(); ++i)
        d.fire();
    ASSERT_TRUE(d.driver.resting());
    if (situation == Situation::ProjectRunning) {
        ASSERT_TRUE(h.data().isRunning());
    }
}

TEST_P(AnEventAfterARest, MovesFromTheNextTickOneStepATick)
{
    const AfterRest c = GetParam();
    AppHarness h(startupWithProjects(3));
    DrivenStage d(h);
    bringAbout(h, d, c.situation);
    if (HasFatalFailure())
        return;
    // Midway between the last firing and the next, which lies further than a period off.
    const std::int64_t restEnds = *d.timer.dueAt;
    ASSERT_GT(restEnds - d.h.clock.now, 2 * kPeriodMs);
    const std::int64_t eventAt = d.h.clock.now + (restEnds - d.h.clock.now) / 2;
    const int drawnBefore = d.shown.drawn;
    d.at(eventAt, [&](Stage&) { inputFor(c.situation, c.input)(h); });
    const int drawnWithEvent = d.shown.drawn;

    ASSERT_TRUE(d.timer.dueAt);
    EXPECT_LE(*d.timer.dueAt - eventAt, kPeriodMs) << "the next tick waits for the rest's end";
    // What the event set going, tick by tick: each firing runs one tick a period after
    // the one before and shows its step, for as long as the steps come one a tick.
    std::int64_t last = eventAt;
    int steps = 0;
    bool stepping = true;
    for (int firing = 0; firing < 120 && (stepping || !d.driver.resting()); ++firing) {
        const int drawn = d.shown.drawn;
        const std::int64_t at = *d.timer.dueAt;
        const long ran = d.fire();
        stepping = stepping && d.shown.drawn > drawn && at - last <= kPeriodMs;
        if (!stepping)
            continue;
        EXPECT_EQ(ran, 1) << "a batch of ticks at firing " << firing;
        ++steps;
        last = at;
    }
    EXPECT_TRUE(d.driver.resting()) << "it rests again";
    if (c.fades) {
        EXPECT_GE(steps, 6) << "the fade's steps, one a tick from the first tick on";
    }
    if (c.atOnce) {
        EXPECT_GT(drawnWithEvent, drawnBefore) << "what shows at once waited for a tick";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnEventAfterARest,
    ::testing::Values(AfterRest{Situation::SettledList, Input::OntoButton, true, false},
                      AfterRest{Situation::SettledList, Input::OntoRowOrHeader, true, true},
                      AfterRest{Situation::SettledList, Input::Press, true, false},
                      AfterRest{Situation::SettledList, Input::Key, false, false},
                      AfterRest{Situation::ProjectRunning, Input::OntoButton, true, false},
                      AfterRest{Situation::ProjectRunning, Input::OntoRowOrHeader, false, false},
                      AfterRest{Situation::ProjectRunning, Input::Press, true, false},
                      AfterRest{Situation::ProjectRunning, Input::Key, false, false},
                      AfterRest{Situation::NewTaskPopup, Input::OntoButton, true, false},
                      AfterRest{Situation::NewTaskPopup, Input::OntoRowOrHeader, false, false},
                      AfterRest{Situation::NewTaskPopup, Input::Press, true, false},
                      AfterRest{Situation::NewTaskPopup, Input::Key, false, true}));

} // namespace
} // namespace horavel::test
