/*
 * Drives a Data object against a clock that moves only when a test changes host.now, and checks
 * which total the elapsed milliseconds reach. A typical test resumes, advances the clock, and then
 * steps with engage or ends with pause or stop, each of which credits the time since the last
 * reading. The number and text of the host's flushes show when the totals are saved. Further tests
 * cover the text form of durations, the save on exit, stretches ended at an earlier moment, and
 * corrections made by hand.
 */
#include "FakeDataHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace horavel::test {
namespace {

class TimeAccounting : public ::testing::Test {
  protected:
    // Stands before data because members are initialised in order of declaration and Data::create
    // needs the host. Destruction runs the other way, so the host is still there when the fixture
    // lets go of data.
    FakeDataHost host;
    std::shared_ptr<Data> data = Data::create(u"void", host);
    void SetUp() override
    {
        data->addProject(u"A");
        data->addProject(u"B");
        // The second project is timed, so a credit that wrongly went to index 0 would show.
        data->selectProject(1);
    }
};

TEST_F(TimeAccounting, StoppedStepsChangeNothing)
{
    for (int i = 0; i < 50; ++i) {
        host.now += 40;
        data->engage();
    }
    EXPECT_EQ(data->runtimeTotal(1), 0);
    EXPECT_EQ(data->pausedTotal(1), 0);
    // `ms` was not touched either: a resume takes a fresh reading.
    data->resume();
    host.now += 10;
    data->engage();
    // The 2000 ms that passed while stopped are left out: 10, not 2010.
    EXPECT_EQ(data->runtimeTotal(1), 10);
}

TEST_F(TimeAccounting, RunningFollowsTheClockNotTheTicks)
{
    // Irregular ticks, including skipped ones and several in one millisecond.
    const int steps[] = {41, 42, 0, 0, 300, 1, 41, 1000, 2, 1073};
    data->resume();
    for (int dt : steps) {
        host.now += dt;
        data->engage();
        if (dt == 300)
            data->engage();
    }
    // The steps add up to 2500. The second engage after the 300 ms step finds no time gone by and
    // adds 0.
    EXPECT_EQ(data->runtimeTotal(1), 2500);
    EXPECT_EQ(data->runtimeTotal(0), 0);
    EXPECT_EQ(data->pausedTotal(1), 0);
}

TEST_F(TimeAccounting, PauseRightAfterResumeCreditsTheGapAndSaves)
{
    data->resume();
    host.now += 7;
    data->pause();
    EXPECT_EQ(data->runtimeTotal(1), 7);
    // A paused project still counts as running, so isPaused is what tells the two states apart;
    // stop clears both.
    EXPECT_TRUE(data->isRunning());
    EXPECT_TRUE(data->isPaused());
    ASSERT_EQ(host.flushCount(), 1);
    // The save holds the 7 ms already credited.
    FakeDataHost next;
    auto saved = Data::create(reloadedInput(host.lastFlush()), next);
    ASSERT_EQ(saved->getNumberOfProjects(), 2);
    EXPECT_EQ(saved->runtimeTotal(1), 7);
    EXPECT_EQ(saved->runtimeTotal(0), 0);
}

TEST_F(TimeAccounting, PausedTimeGoesToThePausedTotal)
{
    data->resume();
    host.now += 100;
    data->pause();
    host.now += 250;
    data->engage();
    host.now += 50;
    data->stop(); // from Paused: the last 50 ms are paused time
    EXPECT_EQ(data->runtimeTotal(1), 100);
    // 250 ms come from the engage and 50 ms from the stop.
    EXPECT_EQ(data->pausedTotal(1), 300);
    EXPECT_FALSE(data->isRunning());
    EXPECT_FALSE(data->isPaused());
    EXPECT_EQ(host.flushCount(), 2);
}

TEST_F(TimeAccounting, ResumeFromPausedDropsTheTimeSinceTheLastStep)
{
    data->resume();
    host.now += 100;
    data->pause();
    host.now += 20;
    data->engage();
    host.now += 30; // less than a tick: credited to neither total
    data->resume();
    host.now += 5;
    data->engage();
    EXPECT_EQ(data->pausedTotal(1), 20);
    // 100 ms before the pause and 5 ms after the second resume.
    EXPECT_EQ(data->runtimeTotal(1), 105);
    EXPECT_EQ(host.flushCount(), 1); // resume does not save
}

TEST_F(TimeAccounting, StopWhileStoppedOnlySaves)
{
    host.now += 999;
    data->stop();
    EXPECT_EQ(data->runtimeTotal(1), 0);
    EXPECT_EQ(host.flushCount(), 1);
}

TEST_F(TimeAccounting, NotANumberStaysNotANumber)
{
    FakeDataHost h;
    // The record ends after its third field, so the running total is unreadable and the paused
    // total is absent. Both are expected to load as NaN, and adding time to NaN leaves it NaN.
    auto d = Data::create(u"X" + Text(Data::div) + u"s" + Text(Data::div) + u"bad", h);
    d->selectProject(0);
    d->resume();
    h.now += 1000;
    d->engage();
    d->pause();
    h.now += 1000;
    d->stop();
    EXPECT_TRUE(std::isnan(d->runtimeTotal(0)));
    EXPECT_TRUE(std::isnan(d->pausedTotal(0)));
    EXPECT_EQ(d->getRuntime(0), u"NaN NaN NaN");
    EXPECT_EQ(d->getPaused(0, DurationForm::Colons), u"NaN:NaN:NaN");
    const Text saved = h.lastFlush();
    EXPECT_EQ(saved.substr(saved.size() - 3), u"NaN");
}

TEST(DurationText, PartsAreTruncatedAndPadded)
{
    struct Case {
        double ms;
        const char16_t* colons;
    };
    // 3723000 ms is 3600 s + 120 s + 3 s, hence 01:02:03. Hours neither wrap at 24 nor stop at two
    // digits, and 59999 ms shows that a started second is not rounded up.
    const Case cases[] = {
        {0, u"00:00:00"},        {999, u"00:00:00"},        {59999, u"00:00:59"},
        {60000, u"00:01:00"},    {3723000, u"01:02:03"},    {86399999, u"23:59:59"},
        {86400000, u"24:00:00"}, {360000000, u"100:00:00"}, {35999999, u"09:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(durationText(c.ms, DurationForm::Colons), c.colons);
        Text blanks = c.colons;
        std::replace(blanks.begin(), blanks.end(), u':', u' ');
        // Leaving the form out must give the same text as asking for Blanks.
        EXPECT_EQ(durationText(c.ms), blanks);
        EXPECT_EQ(durationText(c.ms, DurationForm::Blanks), blanks);
    }
}

TEST_F(TimeAccounting, SaveOnExitCreditsUpToNowOnlyWhileTimed)
{
    struct Case {
        const char* name;
        bool resume, pause;
        double runtime, paused;
        int flushes;
    };
    // 300 ms pass after the last tick's step; the exit save credits them to the running
    // or paused total and writes the file. Stopped, nothing is due and nothing is written.
    const Case cases[] = {
        {"stopped", false, false, 0, 0, 0},
        {"running", true, false, 1300, 0, 1},
        {"paused", true, true, 1000, 300, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDataHost h;
        auto d = Data::create(u"void", h);
        d->addProject(u"A");
        d->selectProject(0);
        if (c.resume) {
            d->resume();
            h.now += 1000;
            d->engage();
        }
        if (c.pause)
            d->pause();
        h.now += 300;
        d->saveOnExit();
        EXPECT_EQ(d->runtimeTotal(0), c.runtime);
        EXPECT_EQ(d->pausedTotal(0), c.paused);
        // The paused row expects two writes: one from pause itself and one from the exit save.
        EXPECT_EQ(h.flushCount(), c.flushes);
        if (c.flushes > 0) {
            // The cast to an integer is needed because std::to_string on a double would add
            // decimals, as in 1300.000000, which the search would not find.
            EXPECT_NE(h.lastFlush().find(asciiText(std::to_string(static_cast<long long>(c.runtime)))),
                      Text::npos);
        }
    }
}

// A stretch ended earlier than the press: 10 s run from the resume at 1000, the stretch
// is said to end at `at`, and Pause or Stop comes at 11000.
TEST_F(TimeAccounting, AStretchEndedEarlierCreditsOnlyUpToItsEnd)
{
    struct Case {
        const char* name;
        std::int64_t at;
        bool stop;
        bool accepted;
        double runtime, paused;
    };
    // Ending at 4000 leaves 4000 - 1000 = 3000 ms of running time. The other 7000 ms become paused
    // time after a pause and go to neither total after a stop. Both the resume and the present
    // moment are allowed as ends; 999 and 11001 lie just outside, are refused, and leave the full
    // 10000 ms running.
    const Case cases[] = {
        {"pause at 4000", 4000, false, true, 3000, 7000},     {"stop at 4000", 4000, true, true, 3000, 0},
        {"pause at the resume", 1000, false, true, 0, 10000}, {"stop now", 11000, true, true, 10000, 0},
        {"before the resume", 999, false, false, 10000, 0},   {"in the future", 11001, true, false, 10000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDataHost h;
        auto d = Data::create(u"void", h);
        d->addProject(u"A");
        d->selectProject(0);
        d->resume();
        h.now += 5000;
        // This step at 6000 already credits 5000 ms, so an end at 4000 has to take some of that
        // back and not merely withhold the rest.
        d->engage();
        h.now += 5000;
        EXPECT_EQ(d->stretchStart(), 1000);
        EXPECT_EQ(d->endStretchAt(c.at), c.accepted);
        c.stop ? d->stop() : d->pause();
        EXPECT_EQ(d->runtimeTotal(0), c.runtime);
        EXPECT_EQ(d->pausedTotal(0), c.paused);
        // The one write belongs to pause or stop; setting the end does not save.
        EXPECT_EQ(h.flushCount(), 1);
        EXPECT_NE(h.lastFlush().find(asciiText(std::to_string(static_cast<long long>(c.runtime)))),
                  Text::npos);
    }
}

TEST_F(TimeAccounting, AStretchEndIsOnlyForTheRunningStretch)
{
    // Stopped and paused there is no running stretch to end.
    EXPECT_FALSE(data->endStretchAt(host.now));
    data->resume();
    host.now += 100;
    data->pause();
    EXPECT_FALSE(data->endStretchAt(host.now - 50));
    // A resume starts a new stretch, and forgets an end set in the one before.
    host.now += 100;
    data->resume();
    EXPECT_FALSE(data->endStretchAt(host.now - 1));
    host.now += 100;
    EXPECT_TRUE(data->endStretchAt(host.now - 40));
    data->resume(); // (which drops the 100 ms not yet stepped, as a resume does)
    host.now += 100;
    data->stop();
    // 100 ms from the first stretch and 100 ms from the last, which is counted in full because the
    // resume forgot the end set 40 ms back.
    EXPECT_EQ(data->runtimeTotal(1), 200);
    // The running total never goes below zero, whatever a correction did meanwhile.
    data->resume();
    host.now += 1000;
    ASSERT_EQ(data->adjustTotal(1, -1100, false), Data::Correction::Done);
    // The 1000 ms not yet stepped are credited before the correction: 200 + 1000 - 1100 = 100.
    EXPECT_EQ(data->runtimeTotal(1), 100);
    EXPECT_TRUE(data->endStretchAt(host.now - 1000));
    data->stop();
    // Ending the stretch at its start takes back 1000 ms from a total of 100, and the result is
    // held at 0 instead of -900.
    EXPECT_EQ(data->runtimeTotal(1), 0);
}

TEST_F(TimeAccounting, ATotalIsCorrectedWithinItsBounds)
{
    auto record = [](const Text& runtime) {
        return u"A" + Text(Data::div) + u"10/20/2005 19 45" + Text(Data::div) + runtime + Text(Data::div) +
               u"500";
    };
    struct Case {
        const char* name;
        int project;
        std::int64_t delta;
        bool paused;
        Data::Correction result;
        double runtime, pausedTotal;
    };
    // Project 2 stands for project 0 with a damaged running total.
    const Case cases[] = {
        {"add to the running total", 0, 3'600'000, false, Data::Correction::Done, 3'601'000, 500},
        {"take from the paused total", 0, -500, true, Data::Correction::Done, 1000, 0},
        {"below zero", 0, -1001, false, Data::Correction::BelowZero, 1000, 500},
        {"no such project", 1, 10, false, Data::Correction::NoProject, 1000, 500},
        {"a damaged total", 2, 10, false, Data::Correction::NotANumber, NAN, 500},
        {"the other total of a damaged project", 2, 10, true, Data::Correction::Done, NAN, 510},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDataHost h;
        auto d = Data::create(record(c.project == 2 ? u"bad" : u"1000"), h);
        const int j = c.project == 2 ? 0 : c.project;
        EXPECT_EQ(d->adjustTotal(j, c.delta, c.paused), c.result);
        // Only one record was loaded, so index 1 has no totals to read back.
        if (c.project == 1)
            continue;
        // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(c.runtime))
            EXPECT_TRUE(std::isnan(d->runtimeTotal(j)));
        else
            EXPECT_EQ(d->runtimeTotal(j), c.runtime);
        EXPECT_EQ(d->pausedTotal(j), c.pausedTotal);
        // A correction changes the total in memory and leaves the writing to a later save.
        EXPECT_EQ(h.flushCount(), 0);
    }
}

TEST_F(TimeAccounting, ACorrectedTimedProjectCountsOnFromTheCorrection)
{
    data->resume();
    host.now += 2000;
    // 500 ms counted since the last step belong to the total before the correction.
    data->engage();
    host.now += 500;
    ASSERT_EQ(data->adjustTotal(1, -1000, false), Data::Correction::Done);
    // 2000 + 500 - 1000: the pending 500 ms are credited first.
    EXPECT_EQ(data->runtimeTotal(1), 1500);
    host.now += 300;
    data->engage();
    // Only the 300 ms since the correction are added. A result of 2300 would mean the 500 ms had
    // been counted twice.
    EXPECT_EQ(data->runtimeTotal(1), 1800);
}

} // namespace
} // namespace horavel::test
