#include "TextField.h"
#include "app/AppHarness.h"
#include "screens/tracking/Header.h"
#include "screens/tracking/Icon.h"
#include "screens/tracking/TrackingButton.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

using ui::Icon;
using ui::TrackingButton;

// The tracking screen for project 1 of three, entered as a double press does.
class Tracking : public ::testing::Test {
protected:
    std::unique_ptr<AppHarness> h;
    void enter(int projects = 3)
    {
        h = std::make_unique<AppHarness>(startupWithProjects(projects));
        h->ticks(1);
        h->settle();
        h->data().selectProject(1);
        h->root().gotoAndPlay("tracking");
    }
    std::shared_ptr<TrackingButton> button(int id)
    {
        return h->on<TrackingButton>(u"tracking_btn_" + asciiText(std::to_string(id)) + u"_mcl");
    }
    // The middle of a button's box, on the stage.
    QPointF centre(int id)
    {
        const double xs[] = {11, 140, 269, 381};
        const double ws[] = {129, 129, 112, 127};
        return {xs[id] + ws[id] / 2, 69 + 60};
    }
    void pressButton(int id)
    {
        h->click(centre(id).x(), centre(id).y());
    }
    Text field(const char16_t* name) { return h->on<Clip>(u"header_mcl")->child<TextField>(name)->text(); }
    bool usable(int id) { return button(id)->isActive() && !button(id)->isBlocked(); }
};

TEST_F(Tracking, EntryFillsTheHeaderAndFadesItIn)
{
    enter();
    auto header = h->on<ui::Header>(u"header_mcl");
    EXPECT_EQ(field(u"project_tf"), u"Project 1");
    EXPECT_EQ(field(u"started_on_tf"), u"Started on 10/20/2005 19:45");
    EXPECT_EQ(field(u"total_tf"), u"01:02:03");
    EXPECT_EQ(field(u"paused_tf"), u"00:01:00");
    EXPECT_EQ(header->_alpha(), 0);
    h->ticks(14);
    EXPECT_DOUBLE_EQ(header->_alpha(), 100);
}

TEST_F(Tracking, StoppedStateSettles30TicksAfterEntry)
{
    enter();
    auto stopped = h->on<Icon>(u"stopped_mcl");
    h->ticks(10);
    EXPECT_EQ(stopped->_currentframe(), 1);
    for (int id = 0; id < 4; ++id)
        EXPECT_FALSE(button(id)->isActive()) << id;
    h->ticks(1); // frame 16: the stopped indicator comes in, buttons 0 and 3 fade in
    EXPECT_TRUE(button(0)->isActive());
    EXPECT_TRUE(button(3)->isActive());
    EXPECT_TRUE(button(0)->isBlocked());
    h->ticks(18);
    EXPECT_TRUE(button(0)->isBlocked());
    h->ticks(1); // 19 ticks after the entry started: usable
    EXPECT_TRUE(usable(0));
    EXPECT_TRUE(usable(3));
    EXPECT_FALSE(button(1)->isActive());
    EXPECT_FALSE(button(2)->isActive());
    EXPECT_EQ(stopped->child<Clip>(u"label_mcl")->_x(), 63);
}

TEST_F(Tracking, StartRunsThePausePausesAndTimeIsCreditedByTheClock)
{
    enter();
    h->ticks(30);
    const double before = h->data().runtimeTotal(1);
    pressButton(0);
    EXPECT_EQ(h->sounds.count("BUTTON_PRESS_SND"), 1);
    h->ticks(19);
    EXPECT_FALSE(h->data().isRunning());
    h->ticks(1); // the action, 20 ticks after the press
    EXPECT_TRUE(h->data().isRunning());
    EXPECT_EQ(h->flushes(), 0); // start saves nothing
    // The stopped indicator leaves; 22 ticks later the running one comes in.
    h->ticks(22);
    EXPECT_EQ(h->on<Icon>(u"running_mcl")->_currentframe(), 2);
    h->ticks(19);
    EXPECT_TRUE(usable(1));
    EXPECT_TRUE(usable(2));
    EXPECT_TRUE(usable(3));
    EXPECT_FALSE(button(0)->isActive());
    // 41 ticks of 42 ms have been credited, whatever the tick count says.
    EXPECT_DOUBLE_EQ(h->data().runtimeTotal(1) - before, 41 * 42);
    pressButton(1);
    h->ticks(20);
    EXPECT_TRUE(h->data().isPaused());
    EXPECT_GE(h->flushes(), 1);
    h->ticks(42);
    EXPECT_TRUE(usable(0));
    EXPECT_TRUE(usable(2));
    EXPECT_FALSE(button(1)->isActive());
}

TEST_F(Tracking, StopWhilePausedBringsTheStoppedIndicator)
{
    enter();
    h->ticks(30);
    pressButton(0);
    h->ticks(62);
    pressButton(1);
    h->ticks(62);
    ASSERT_TRUE(h->data().isPaused());
    pressButton(2);
    h->ticks(20);
    EXPECT_FALSE(h->data().isRunning());
    EXPECT_TRUE(usable(0)); // active in both states: usable throughout
    h->ticks(22);
    EXPECT_EQ(h->on<Icon>(u"stopped_mcl")->_currentframe(), 2);
    h->ticks(19);
    EXPECT_TRUE(usable(0));
    EXPECT_TRUE(usable(3));
    EXPECT_FALSE(button(2)->isActive());
}

TEST_F(Tracking, BackStopsSavesAndPicksTheLayout)
{
    for (int projects : {19, 20}) {
        SCOPED_TRACE(projects);
        enter(projects);
        h->ticks(30);
        const int saves = h->flushes();
        pressButton(3);
        h->ticks(20);
        EXPECT_STREQ(h->screen(), projects > 19 ? "projects" : "projects_large");
        EXPECT_EQ(h->flushes(), saves + 1);
        EXPECT_FALSE(h->data().isRunning());
    }
}

TEST_F(Tracking, HeaderColonsBlinkWhileRunningAndSaveEvery92Ticks)
{
    enter();
    h->ticks(30);
    pressButton(0);
    h->ticks(20); // running from here
    const int saves = h->flushes();
    std::vector<bool> colons;
    for (int t = 0; t < 92; ++t) {
        h->ticks(1);
        colons.push_back(field(u"total_tf").find(u':') != Text::npos);
    }
    EXPECT_EQ(h->flushes(), saves + 1); // one save after 92 running ticks
    int shown = 0;
    for (bool c : colons)
        shown += c;
    // Colons for 11 ticks after each change of the seconds, blanks for the rest.
    EXPECT_GT(shown, 92 * 11 / 24 - 12);
    EXPECT_LT(shown, 92 * 11 / 24 + 12);
    EXPECT_NE(field(u"paused_tf").find(u':'), Text::npos); // the paused total does not blink
}

TEST_F(Tracking, UnblockUnderARestingPointerLightsTheButton)
{
    enter();
    h->move(centre(0).x(), 69 + 127); // on the bottom edge: inside
    h->ticks(30);
    EXPECT_EQ(h->sounds.count("BUTTON_ROLL_OVER_SND"), 1);
    h->ticks(10);
    EXPECT_DOUBLE_EQ(button(0)->child<Clip>(u"hovered_mcl")->_alpha(), 100);
}

TEST_F(Tracking, IdComesFromTheThirdPartOfTheName)
{
    enter();
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(button(id)->getID(), id);
}

} // namespace
} // namespace horavel::test
