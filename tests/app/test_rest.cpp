// Resting between events: a host that lets the stage wait out the ticks it can do
// without, and runs them late before the next event, must show, play, send and save
// exactly what a host that ticks every time does, at the same moments.
#include "AppHarness.h"
#include "TextField.h"
#include "screens/tracking/Header.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace horavel::test {
namespace {

constexpr std::int64_t kMsPerTick = 42;
constexpr int kHeartbeatTicks = Stage::kTicksPerSecond; // a resting host still wakes once a second

// An event the script injects just before the tick of its step.
using Action = std::function<void(AppHarness&)>;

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
    std::vector<bool> awake; // whether the host did anything at each step
};

std::int64_t tickTime(long tick)
{
    return 5000 + kMsPerTick * tick;
}

enum class Host { TicksEveryTime, Rests };

Trace run(const Session& session, Host mode)
{
    AppHarness h(startupWithProjects(session.projects));
    Trace trace;
    QImage shown = h.frame();
    std::size_t soundsSeen = 0, commandsSeen = 0;
    int lastWake = 0;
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
        const bool event = first != last;
        const bool awake = mode == Host::TicksEveryTime || event || h.stage->restsUntil() <= step ||
                           step - lastWake >= kHeartbeatTicks;
        trace.awake.push_back(awake);
        if (awake) {
            lastWake = step;
            // The ticks waited out run first, each seeing the time it was due at.
            while (h.stage->ticks() < step - 1) {
                h.clock.now = tickTime(h.stage->ticks() + 1);
                h.stage->tick();
            }
            h.clock.now = tickTime(step - 1) + kMsPerTick / 2;
            for (auto it = first; it != last; ++it)
                it->second(h);
            h.clock.now = tickTime(step);
            h.stage->tick();
            if (h.stage->needsRender())
                shown = h.frame();
        }
        record(step);
        trace.frames.push_back(qHashBits(shown.constBits(), static_cast<std::size_t>(shown.sizeInBytes())));
    }
    // The host's clock reads the same number of ticks either way once it looks.
    while (h.stage->ticks() < session.steps) {
        h.clock.now = tickTime(h.stage->ticks() + 1);
        h.stage->tick();
    }
    record(session.steps + 1);
    trace.ticks = h.stage->ticks();
    return trace;
}

// Presses and releases at a point, with the pointer brought there first.
Action clickAt(double x, double y)
{
    return [x, y](AppHarness& h) { h.click(x, y); };
}
Action moveTo(double x, double y)
{
    return [x, y](AppHarness& h) { h.move(x, y); };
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
    s.events.emplace(1130, [](AppHarness& h) { h.type(u"Hi"); });
    s.events.emplace(1300, clickAt(164, 189)); // create
    s.events.emplace(1301, moveTo(300, 240));
    if (projects > 19) {
        s.events.emplace(1400, [](AppHarness& h) { h.stage->mouseWheel({kRowX, kRow1Y}, {-3, 0}); });
        s.events.emplace(1420, [](AppHarness& h) { h.stage->mouseWheel({kRowX, kRow1Y}, {2, 0}); });
    }
    return s;
}

class Resting : public ::testing::TestWithParam<int> {};

TEST_P(Resting, RestingHostShowsPlaysAndSavesTheSameAtTheSameSteps)
{
    const Session session = fullSession("session", GetParam());
    const Trace every = run(session, Host::TicksEveryTime);
    const Trace rests = run(session, Host::Rests);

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

    // And it did rest: on the settled tracking screen and the settled list the host
    // woke about once a second.
    for (int from : {800, 1000}) {
        const int wakes = static_cast<int>(
            std::count(rests.awake.begin() + from - 1, rests.awake.begin() + from - 1 + 96, true));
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
    auto total = [&] { return header->child<TextField>(u"total_tf")->text(); };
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

} // namespace
} // namespace horavel::test
