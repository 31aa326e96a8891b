// Time away and time asleep against a real store, with the store's clock, the boot
// clock and the session's idle time and lock under the test's control.
#include "AwayWatch.h"
#include "FakeDataHost.h"

#include <gtest/gtest.h>

using namespace horavel::host;

namespace horavel::test {
namespace {

// Drives AwayWatch through a simulated session around a real Data store. Session::pass moves the
// clock in ticks, steps the store and then calls the watch, which may call back through ask,
// pauseAsOf and tell. The tests set the last input, the lock and the sleep, then compare the
// running and paused totals with the notices. Time away has to move from the running total to the
// paused one as of the last input, and return when counted as work. Times are in milliseconds.
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;

// The session as the watch sees it: input happens when the test says; asks are
// answered at once, as a D-Bus call answers a little later.
class Session final : public AwayWatch::Host {
  public:
    FakeDataHost clock;
    // Built on clock, so it must be declared after it.
    std::shared_ptr<Data> data = Data::create(u"void", clock);
    // Only sleep() makes it grow, so a change in the difference between the two clocks is time
    // asleep.
    std::int64_t lead = 5 * kMinute; // the boot clock's lead over the store's
    std::optional<std::int64_t> threshold = 10 * kMinute;
    std::int64_t lastInput = 0;
    bool locked = false;
    bool tellsIdle = true;
    bool tellsLock = true;
    bool pauseRefused = false;
    int asks = 0;
    int noSources = 0;
    std::vector<AwayWatch::Absence> notices;
    std::vector<int> withdrawn;
    // Declared last, so the state its callbacks use is built before it and destroyed after it.
    AwayWatch watch{*this};

    std::int64_t now() override { return clock.now; }
    std::int64_t bootNow() override { return clock.now + lead; }
    std::optional<std::int64_t> thresholdMs() override { return threshold; }
    Data* store() override { return data.get(); }
    void ask() override
    {
        ++asks;
        AwayWatch::Reading r;
        // One source is enough for an answer. With neither, the reading says that nothing could be
        // told.
        r.answered = tellsIdle || tellsLock;
        // Left unset when idle time is not known, which differs from an idle time of zero.
        if (tellsIdle)
            r.idleMs = clock.now - lastInput;
        r.locked = tellsLock && locked;
        // Calls back into the watch before ask returns, so the watch must cope with an answer
        // arriving inside its own request.
        watch.read(r);
    }
    bool pauseAsOf(std::int64_t at) override
    {
        // The running stretch is ended at the earlier moment first, and pause then acts from
        // there. Pausing alone would leave the idle time in the running total. False tells the
        // watch that nothing was paused.
        if (pauseRefused || !data->endStretchAt(at))
            return false;
        data->pause();
        return true;
    }
    bool resume() override
    {
        data->resume();
        return true;
    }
    void change(const std::function<void(Data&)>& change) override { change(*data); }
    void tell(const AwayWatch::Absence& absence) override { notices.push_back(absence); }
    void withdraw(const AwayWatch::Absence& absence) override { withdrawn.push_back(absence.id); }
    void noSource() override { ++noSources; }

    // Time passes in ticks of a second, the store stepped and the watch told after each.
    void pass(std::int64_t ms)
    {
        const std::int64_t end = clock.now + ms;
        while (clock.now < end) {
            // The last tick is cut to fit: 5 minutes and 123 ms end with a tick of 123 ms, so the
            // totals can be compared exactly.
            clock.now = std::min(end, clock.now + kSecond);
            // The store is stepped first, so the watch sees totals that already hold this tick.
            data->engage();
            watch.afterTicks();
        }
    }
    void input() { lastInput = clock.now; }
    // The machine sleeps for `ms`: the store's clock stands still, the boot clock runs.
    void sleep(std::int64_t ms)
    {
        // The watch is told while the clocks still agree with their old lead; the jump comes
        // after.
        watch.sleeping();
        lead += ms;
    }
    // Beta, at index 1, is the project being timed, and running() and paused() read its totals.
    // The input at the start makes idle time begin at zero.
    void start()
    {
        data->addProject(u"Alpha");
        data->addProject(u"Beta");
        data->selectProject(1);
        input();
        data->resume();
        watch.afterTicks();
    }
    double running() const { return data->runtimeTotal(1); }
    double paused() const { return data->pausedTotal(1); }
};

TEST(AwayWatch, TimeAwayMovesWholeToThePausedTotalAndBackOnCountAsWork)
{
    Session s;
    s.start();
    s.pass(5 * kMinute + 123);
    s.input(); // the last input: the user leaves here
    const std::int64_t left = s.clock.now;
    // The idle time reaches 599,999 ms, one short of the threshold of 600,000.
    s.pass(10 * kMinute - 1);
    EXPECT_FALSE(s.data->isPaused()) << "paused before the threshold was reached";
    s.pass(2 * kSecond);
    ASSERT_TRUE(s.data->isPaused());
    EXPECT_EQ(s.running(), 5 * kMinute + 123) << "the running total keeps only the time before leaving";
    // The 601,999 ms since the last input are all in the paused total, including the ten minutes
    // that had first been counted as running.
    EXPECT_EQ(s.paused(), s.clock.now - left);
    EXPECT_TRUE(s.notices.empty()) << "told before the user is back";

    s.pass(25 * kMinute + 456);
    s.input(); // back
    const std::int64_t back = s.clock.now;
    s.pass(3 * kSecond);
    ASSERT_EQ(s.notices.size(), 1u);
    // 599,999 + 2,000 + 1,500,456 = 2,102,455 ms, from the last input before leaving to the first
    // one after.
    EXPECT_EQ(s.notices[0].awayMs, back - left);
    EXPECT_EQ(s.notices[0].sleptMs, 0);
    EXPECT_EQ(s.notices[0].name, u"Beta");
    EXPECT_LE(s.notices[0].backAgoMs, kSecond) << "told within a second of coming back";
    s.pass(10 * kMinute); // an unanswered notice changes nothing more
    EXPECT_EQ(s.notices.size(), 1u);
    EXPECT_TRUE(s.data->isPaused());

    const double pausedBefore = s.paused();
    const auto counted = s.watch.countAsWork(s.notices[0].id);
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted[0].movedMs, back - left);
    EXPECT_TRUE(counted[0].resumed);
    EXPECT_EQ(s.running(), 5 * kMinute + 123 + (back - left));
    // What stays paused is the time between the return and the answer: 3 seconds and 10 minutes,
    // 603,000 ms.
    EXPECT_EQ(s.paused(), pausedBefore - static_cast<double>(back - left));
    EXPECT_TRUE(s.data->isRunning() && !s.data->isPaused());
    // Answering also takes the notice back.
    EXPECT_EQ(s.withdrawn, std::vector<int>{s.notices[0].id});
    EXPECT_TRUE(s.watch.countAsWork(0).empty()) << "counted twice";
}

TEST(AwayWatch, ComingBackBeforeTheThresholdChangesNothingAndAsksRarely)
{
    Session s;
    s.start();
    for (int i = 0; i < 12; ++i) {
        // Each round stops at 599 seconds idle, one second under the threshold.
        s.pass(9 * kMinute + 59 * kSecond);
        s.input();
    }
    EXPECT_FALSE(s.data->isPaused());
    EXPECT_EQ(s.running(), 12 * (9 * kMinute + 59 * kSecond));
    EXPECT_EQ(s.paused(), 0);
    EXPECT_TRUE(s.notices.empty());
    // Asked when the threshold could first be reached, not every second.
    EXPECT_LE(s.asks, 3 * 12);
}

TEST(AwayWatch, OffByDefaultNothingIsAsked)
{
    Session s;
    s.threshold.reset();
    s.start();
    s.pass(30 * kMinute);
    // With no threshold the session is not even queried.
    EXPECT_EQ(s.asks, 0);
    EXPECT_EQ(s.running(), 30 * kMinute);
    // Set while the project runs: taken within a second.
    s.input();
    const std::int64_t left = s.clock.now;
    s.threshold = 10 * kMinute;
    s.pass(2 * kSecond);
    // The first tick asks and finds one second of idle time; the second tick need not ask again,
    // as the threshold is still far off.
    EXPECT_EQ(s.asks, 1);
    s.pass(10 * kMinute);
    EXPECT_TRUE(s.data->isPaused());
    // The clock starts at 1000, so this is the 30 minutes run before the last input.
    EXPECT_EQ(s.running(), left - 1000) << "paused as of the last input";
}

// The user acts on the paused project before the watch sees them back: the absence
// ends then, and its time stays in the paused total until counted.
TEST(AwayWatch, AnActionOfTheUsersEndsTheAbsence)
{
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer.
        void (*act)(Data&);
        bool running;
    };
    const Case cases[] = {
        {"resume", [](Data& d) { d.resume(); }, true},
        {"stop", [](Data& d) { d.stop(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.start();
        s.tellsIdle = false; // only a lock: the return is known by the action alone
        s.locked = true;
        // With no idle time to go by, the absence begins at the lock itself.
        s.watch.lockChanged(true);
        const std::int64_t left = s.clock.now;
        s.pass(20 * kMinute);
        ASSERT_TRUE(s.data->isPaused());
        s.locked = false; // unlocked, and at once the button pressed
        c.act(*s.data);
        const std::int64_t acted = s.clock.now;
        s.watch.afterTicks(); // as after the tick in which the press acted
        s.pass(kSecond);
        ASSERT_EQ(s.notices.size(), 1u);
        // The absence ends at the action, 20 minutes after the lock, and not at the tick a second
        // later.
        EXPECT_EQ(s.notices[0].awayMs, acted - left);
        EXPECT_EQ(s.paused(), acted - left);
        const auto counted = s.watch.countAsWork(0);
        ASSERT_EQ(counted.size(), 1u);
        // The watch must not resume here: in one case the project already runs, and in the other
        // the user has stopped it.
        EXPECT_FALSE(counted[0].resumed);
        EXPECT_EQ(s.paused(), 0);
        EXPECT_EQ(s.data->isRunning(), c.running);
    }
}

TEST(AwayWatch, ALockPausesAsOfTheLastInputAndTheUnlockIsTheReturn)
{
    Session s;
    s.start();
    s.pass(3 * kMinute);
    s.input();
    const std::int64_t left = s.clock.now;
    s.pass(40 * kSecond);
    s.locked = true;
    s.watch.lockChanged(true);
    s.pass(kSecond);
    ASSERT_TRUE(s.data->isPaused()) << "a lock is away at once";
    // The 40 seconds between the last input and the lock are taken back from the running total as
    // well.
    EXPECT_EQ(s.running(), 3 * kMinute);
    s.pass(5 * kMinute);
    // Input under a lock is not a return, or typing a wrong password would end the absence.
    s.input(); // typing the password: still locked
    s.pass(5 * kSecond);
    EXPECT_TRUE(s.notices.empty());
    s.locked = false;
    s.input();
    const std::int64_t back = s.clock.now;
    s.watch.lockChanged(false);
    // Told from within lockChanged, with no tick needed. The absence is 40 + 1 + 300 + 5 = 346
    // seconds.
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].awayMs, back - left);
}

TEST(AwayWatch, TimeAsleepIsNotCountedWhenAwayDetectionIsOff)
{
    Session s;
    s.threshold.reset();
    s.start();
    s.pass(kMinute);
    s.sleep(45 * kMinute);
    s.pass(kMinute);
    // The two waking minutes alone are counted; the 45 asleep go to neither total.
    EXPECT_EQ(s.running(), 2 * kMinute);
    EXPECT_EQ(s.paused(), 0);
    EXPECT_FALSE(s.data->isPaused());
    EXPECT_TRUE(s.notices.empty());
}

TEST(AwayWatch, TimeAsleepIsTimeAwayWhenAwayDetectionIsOn)
{
    Session s;
    s.start();
    s.pass(7 * kMinute);
    s.input();
    const std::int64_t left = s.clock.now;
    s.pass(2 * kMinute); // idle, but not for the threshold
    s.sleep(kMinute * 60 + 789);
    // Idle time on the store's clock is only about two minutes here, so it is the sleep that
    // causes the pause.
    s.pass(2 * kSecond);
    ASSERT_TRUE(s.data->isPaused());
    EXPECT_EQ(s.running(), 7 * kMinute) << "running until the last input before the sleep";
    s.input(); // the lid opened, a key pressed
    const std::int64_t back = s.clock.now;
    s.pass(2 * kSecond);
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].sleptMs, kMinute * 60 + 789);
    // 122,000 ms awake plus 3,600,789 asleep make 3,722,789. The store's clock stood still during
    // the sleep, so that part has to be added.
    EXPECT_EQ(s.notices[0].awayMs, back - left + kMinute * 60 + 789);
    EXPECT_EQ(s.paused(), s.clock.now - left + kMinute * 60 + 789);
    s.watch.countAsWork(0);
    // 420,000 + 3,722,789 = 4,142,789 ms: the time asleep is counted as work too if the user says
    // so.
    EXPECT_EQ(s.running(), 7 * kMinute + s.notices[0].awayMs);
}

TEST(AwayWatch, SleepWhileAlreadyAwayJoinsTheAbsence)
{
    Session s;
    s.start();
    s.input();
    const std::int64_t left = s.clock.now;
    s.pass(11 * kMinute);
    ASSERT_TRUE(s.data->isPaused());
    s.sleep(3 * kMinute * 60);
    s.pass(kSecond);
    s.input();
    const std::int64_t back = s.clock.now;
    s.pass(2 * kSecond);
    // One notice covers both, 661 seconds awake and three hours asleep, rather than one for each.
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].awayMs, back - left + 3 * kMinute * 60);
    EXPECT_EQ(s.paused(), s.clock.now - left + 3 * kMinute * 60);
}

TEST(AwayWatch, AsleepWithNoSessionSourceTheWakeIsTheReturnAndNoSourceIsToldOnce)
{
    Session s;
    s.tellsIdle = false;
    s.tellsLock = false;
    s.start();
    s.pass(30 * kMinute);
    EXPECT_FALSE(s.data->isPaused()) << "nothing tells idle time: nothing is paused";
    // Told once over 30 minutes of ticks, and not again after the sleep.
    EXPECT_EQ(s.noSources, 1);
    const std::int64_t slept = s.clock.now;
    s.sleep(20 * kMinute);
    s.pass(kSecond);
    s.pass(kMinute);
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].sleptMs, 20 * kMinute);
    // The wake ends the absence but does not resume the project, so the 61 seconds since then are
    // not in the running total.
    EXPECT_EQ(s.running(), slept - 1000) << "the running total up to the sleep";
    EXPECT_EQ(s.noSources, 1);
}

TEST(AwayWatch, CountAsWorkFindsAProjectThatMovedAndSkipsOneThatIsGone)
{
    Session s;
    s.start();
    s.pass(11 * kMinute);
    s.input();
    s.pass(kSecond * 2);
    ASSERT_EQ(s.notices.size(), 1u);
    s.data->stop();
    // The absence was recorded while Beta stood at index 1, so a kept index would now miss it.
    s.data->deleteProject(0); // Beta moves up to 0
    auto counted = s.watch.countAsWork(0);
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted[0].movedMs, s.notices[0].awayMs);
    // The user left right at the start, so the running total was zero and consists wholly of the
    // time moved back.
    EXPECT_EQ(s.data->runtimeTotal(0), 11 * kMinute);

    // A second absence, its project deleted before it is counted.
    s.data->selectProject(0);
    s.input();
    s.data->resume();
    s.pass(11 * kMinute);
    s.input();
    s.pass(kSecond * 2);
    ASSERT_EQ(s.notices.size(), 2u);
    s.data->stop();
    s.data->deleteProject(0);
    counted = s.watch.countAsWork(s.notices[1].id);
    ASSERT_EQ(counted.size(), 1u);
    // The absence is still reported, with nothing moved, so the caller can tell that its project
    // is gone.
    EXPECT_EQ(counted[0].movedMs, 0);
}

TEST(AwayWatch, APauseThatCannotBePressedIsTriedAgain)
{
    Session s;
    s.start();
    s.pauseRefused = true;
    // Two minutes past the threshold, with pauseAsOf failing each time it is tried.
    s.pass(12 * kMinute);
    EXPECT_FALSE(s.data->isPaused());
    s.pauseRefused = false;
    s.pass(2 * kSecond);
    ASSERT_TRUE(s.data->isPaused());
    // The retry must keep the original moment. Pausing as of the retry would leave 12 minutes in
    // the running total.
    EXPECT_EQ(s.running(), 0) << "still as of the moment the user left";
}

TEST(MovePausedToRunning, MovesNoMoreThanThePausedTotalHolds)
{
    FakeDataHost host;
    auto data = Data::create(u"void", host);
    data->addProject(u"A");
    data->selectProject(0);
    data->resume();
    host.now += 1000;
    data->pause();
    // No step follows this change of the clock, so movePausedToRunning has to bring the paused
    // total up to 5000 itself before it takes 2000.
    host.now += 5000;
    EXPECT_EQ(data->movePausedToRunning(0, 2000), 2000);
    EXPECT_EQ(data->runtimeTotal(0), 3000) << "the paused time up to now was stepped first";
    EXPECT_EQ(data->pausedTotal(0), 3000);
    // Asked for 10,000 with 3000 left, it moves 3000 and returns what it moved, so the paused
    // total cannot go below zero.
    EXPECT_EQ(data->movePausedToRunning(0, 10'000), 3000);
    EXPECT_EQ(data->pausedTotal(0), 0);
    EXPECT_EQ(data->movePausedToRunning(0, 10'000), 0);
    // There is no project 3; such an index moves nothing.
    EXPECT_EQ(data->movePausedToRunning(3, 10), 0);
}

} // namespace
} // namespace horavel::test
