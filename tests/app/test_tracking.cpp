#include "AppHarness.h"
#include "RecordingRenderer.h"
#include "TextField.h"
#include "screens/tracking/Header.h"
#include "screens/tracking/Icon.h"
#include "screens/tracking/TrackingButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>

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
        h->openTracking(1);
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
    void pressButton(int id) { h->click(centre(id).x(), centre(id).y()); }
    Text field(const char16_t* name)
    {
        return h->on<Clip>(u"header_mcl")->child<TextField>(name)->text().toText();
    }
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

// Start, pause and stop made from the keyboard (Tab to the button, then Space) act on
// the same ticks, send the same commands and save the same bytes as the pointer's
// presses; only the pointer's hover sounds are its own.
TEST_F(Tracking, TabAndSpaceDoWhatThePointerDoes)
{
    struct Run {
        std::vector<Text> commands;
        int pressSounds = 0;
        std::vector<bool> runningAfter;
        double runtime = 0, paused = 0;
    };
    auto run = [&](bool keys) {
        enter();
        h->ticks(30);
        Run r;
        for (int id : {0, 1, 2}) {
            if (keys) {
                for (int tabs = 0; tabs < 10 && h->stage->focused() != button(id).get(); ++tabs)
                    h->key(Qt::Key_Tab);
                EXPECT_EQ(h->stage->focused(), button(id).get()) << "Tab does not reach button " << id;
                EXPECT_TRUE(h->stage->focusShown());
                h->key(Qt::Key_Space, u" ");
            } else {
                pressButton(id);
            }
            h->ticks(19);
            r.runningAfter.push_back(h->data().isRunning());
            h->ticks(1);
            r.runningAfter.push_back(h->data().isRunning());
            h->ticks(41);
        }
        for (const auto& c : h->host.commands)
            r.commands.push_back(c.name + u"=" + c.argument);
        r.pressSounds = h->sounds.count("BUTTON_PRESS_SND");
        r.runtime = h->data().runtimeTotal(1);
        r.paused = h->data().pausedTotal(1);
        return r;
    };
    const Run pointer = run(false);
    const Run keys = run(true);
    EXPECT_EQ(pointer.runningAfter, (std::vector<bool>{false, true, true, true, true, false}));
    EXPECT_EQ(keys.runningAfter, pointer.runningAfter);
    EXPECT_EQ(keys.commands, pointer.commands);
    EXPECT_FALSE(pointer.commands.empty());
    EXPECT_EQ(keys.pressSounds, 3);
    EXPECT_EQ(keys.pressSounds, pointer.pressSounds);
    EXPECT_EQ(keys.runtime, pointer.runtime);
    EXPECT_EQ(keys.paused, pointer.paused);
}

// Tab goes round the buttons the state offers, and the ring leaves a button that goes.
TEST_F(Tracking, TabStopsOnlyOnTheButtonsOffered)
{
    enter();
    h->ticks(30);
    auto order = [&] {
        std::vector<TrackingButton*> seen;
        for (int i = 0; i < 5; ++i) {
            h->key(Qt::Key_Tab);
            seen.push_back(dynamic_cast<TrackingButton*>(h->stage->focused()));
        }
        return seen;
    };
    const auto stopped = order();
    EXPECT_EQ(stopped, (std::vector<TrackingButton*>{button(0).get(), button(3).get(), button(0).get(),
                                                     button(3).get(), button(0).get()}));
    // Start, pressed from the keyboard, withdraws itself: no ring marks it any more.
    const QImage before = h->frame();
    h->key(Qt::Key_Space, u" ");
    h->ticks(61);
    EXPECT_EQ(h->stage->focused(), button(0).get());
    const QRectF box = button(0)->stageBounds();
    EXPECT_NE(h->frame().pixel(static_cast<int>(box.center().x()), static_cast<int>(box.top()) - 2) &
                  0xFFFFFF,
              0x3A6EA5u);
    EXPECT_EQ(before.pixel(static_cast<int>(box.center().x()), static_cast<int>(box.top()) - 2) & 0xFFFFFF,
              0x3A6EA5u);
    const auto running = order();
    EXPECT_EQ(running, (std::vector<TrackingButton*>{button(1).get(), button(2).get(), button(3).get(),
                                                     button(1).get(), button(2).get()}));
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

// --- Entering the screen, tick by tick ---------------------------------------------------

double type2Out(double t)
{
    return 1 - (1 - t) * (1 - t);
}
double type3Out(double t)
{
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
double type4Out(double t)
{
    return 1 - (1 - t) * (1 - t) * (1 - t) * (1 - t);
}

// One step of the entry: the stage after it and the frame drawn after it. Opacities
// drawn are 0 for a part that is not drawn at all.
struct EntryStep {
    int frame = 0;                   // the main timeline's
    double header = 0;               // header_mcl's _alpha
    int indicator = 0;               // stopped_mcl's frame
    std::vector<std::string> sounds; // started during the step
    bool usable0 = false;
    bool usable3 = false;
    // Indicator and buttons as the stage holds them.
    double blurred = 0; // blurred icon's _alpha while it is shown, else 0
    bool sharp = false;
    double label = 0; // label's _alpha while it is shown, else 0
    double labelX = 0;
    // What the frame drawn after the step shows.
    bool drawnTracking = false;
    double drawnHeader = 0;
    bool headerOneOpacity = true; // every text of the header drawn alike
    double drawnBlurred = 0;
    double drawnSharp = 0;
    double drawnLabel = 0;
    double drawnLabelLeft = 0;
    double drawnFace0 = 0;
    double drawnFace3 = 0;
};

// The step k ticks after the one that reaches `tracking` (k = 0), as the screen is
// described: the timeline plays on to its last frame, 16; the header fades in over 14
// ticks from fully transparent; frame 16 sends the stopped indicator in, whose frames
// (one a tick) blur its icon in over 2 ticks, bring it into focus over 10 from frame 4,
// slide and fade the label in over 12 from frame 9 and unblock buttons 0 and 3 on frame
// 21; frame 2 fades the buttons' faces in over 24 ticks.
EntryStep expectedStep(int k)
{
    constexpr int in = 11; // the tick frame 16 is reached: 16 - 5
    EntryStep e;
    e.frame = std::min(5 + k, 16);
    e.header = k == 0 ? 0 : 100 * type3Out(std::min(k, 14) / 14.0);
    const int f = k < in ? 1 : std::min(2 + (k - in), 21); // the indicator's frame
    e.indicator = f;
    if (k == in)
        e.sounds = {"ICON_IN_SND"};
    if (f == 9)
        e.sounds = {"LABEL_IN_SND"};
    e.usable0 = e.usable3 = f == 21;
    // What the main timeline's frame starts moves in that same tick; fades that the
    // indicator's own frames start move from the tick after, and each has ended by the
    // frame that takes over from it.
    if (f == 2 || f == 3)
        e.blurred = 100 * type4Out((f - 1) / 2.0);
    else if (f >= 4)
        e.blurred = 100 * (1 - type2Out(std::min(f - 4, 10) / 10.0));
    e.sharp = f >= 4;
    if (f >= 9) {
        const double t = std::min(f - 9, 12) / 12.0;
        e.label = 100 * type2Out(t);
        e.labelX = 63 + 12 - 12 * type4Out(t);
    } else {
        e.labelX = 63;
    }
    e.drawnTracking = true;
    e.drawnHeader = e.header / 100;
    e.drawnBlurred = e.blurred / 100;
    e.drawnSharp = e.sharp ? 1 : 0;
    e.drawnLabel = e.label / 100;
    e.drawnFace0 = e.drawnFace3 = k < in ? 0 : type3Out(std::min(k - in + 1, 24) / 24.0);
    return e;
}

const Picture* pictureOf(const Clip& clip)
{
    for (const Placement& p : clip.symbol()->frameAt(1).place)
        if (const auto* picture = std::get_if<PictureRef>(&p.content))
            return picture->get();
    return nullptr;
}

enum class Way { DoublePress, Continue };

const char* nameOf(Way way)
{
    return way == Way::DoublePress ? "DoublePress" : "Continue";
}

void PrintTo(Way way, std::ostream* os)
{
    *os << nameOf(way);
}

// The tracking screen for project 1 of three, entered through the list the way a user
// does, with every frame drawn as the window draws it: after each tick and each event,
// when something visible changed.
class TrackingEntry : public ::testing::TestWithParam<Way> {
  protected:
    static constexpr QPointF kRow1{150, 23 + 12 + 6};
    static constexpr QPointF kContinue{40, 94};
    static constexpr QPointF kAside{300, 200}; // on no row, button or indicator
    AppHarness h{startupWithProjects(3)};
    std::vector<DrawCall> shown; // the frame on screen
    std::size_t soundsSeen = 0;

    void draw()
    {
        if (!h.stage->needsRender())
            return;
        RecordingRenderer recorder;
        h.stage->render(recorder);
        shown = std::move(recorder.calls);
    }
    void tick()
    {
        soundsSeen = h.sounds.started.size();
        h.ticks(1);
        draw();
    }
    // Ends with the step that reaches the screen done and drawn.
    void enter(Way way)
    {
        h.ticks(1);
        h.settle();
        h.click(kRow1.x(), kRow1.y()); // selects the row and offers Continue
        h.ticks(3);
        draw();
        if (way == Way::DoublePress) {
            soundsSeen = h.sounds.started.size();
            h.click(kRow1.x(), kRow1.y()); // between ticks
            h.move(kAside.x(), kAside.y());
            draw();
            return;
        }
        h.click(kContinue.x(), kContinue.y());
        h.move(kAside.x(), kAside.y());
        draw();
        // Continue acts when its press highlight has faded, 14 ticks on, inside the pass.
        int ticks = 0;
        while (std::string(h.screen()) != "tracking" && ticks < 20) {
            tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, 14);
    }
    EntryStep record()
    {
        auto stopped = h.on<Icon>(u"stopped_mcl");
        auto blurred = stopped->child<Clip>(u"blurred_mcl");
        auto sharp = stopped->child<Clip>(u"normal_mcl");
        auto label = stopped->child<Clip>(u"label_mcl");
        auto button = [&](int id) {
            return h.on<TrackingButton>(u"tracking_btn_" + asciiText(std::to_string(id)) + u"_mcl");
        };
        EntryStep s;
        s.frame = h.root()._currentframe();
        s.header = h.on<Clip>(u"header_mcl")->_alpha();
        s.indicator = stopped->_currentframe();
        s.sounds.assign(h.sounds.started.begin() + static_cast<std::ptrdiff_t>(soundsSeen),
                        h.sounds.started.end());
        s.usable0 = button(0)->isActive() && !button(0)->isBlocked();
        s.usable3 = button(3)->isActive() && !button(3)->isBlocked();
        s.blurred = blurred->_visible() ? blurred->_alpha() : 0;
        s.sharp = sharp->_visible() && sharp->_alpha() > 0;
        s.label = label->_visible() ? label->_alpha() : 0;
        s.labelX = label->_x();

        const Picture* background = sharedAssets()->picture("bg_tracking").get();
        const Picture* face0 = pictureOf(*button(0)->child<Clip>(u"active_mcl"));
        const Picture* face3 = pictureOf(*button(3)->child<Clip>(u"active_mcl"));
        double headerMin = std::numeric_limits<double>::max(), headerMax = 0;
        s.drawnLabelLeft = std::numeric_limits<double>::max();
        for (const DrawCall& c : shown) {
            if (c.kind == DrawCall::Picture) {
                s.drawnTracking = s.drawnTracking || c.picture == background;
                if (c.picture == pictureOf(*blurred))
                    s.drawnBlurred = c.opacity;
                if (c.picture == pictureOf(*sharp))
                    s.drawnSharp = c.opacity;
                if (c.picture == face0)
                    s.drawnFace0 = c.opacity;
                if (c.picture == face3)
                    s.drawnFace3 = c.opacity;
            } else if (c.kind == DrawCall::Glyphs && c.stageRect.bottom() < 62) { // the header panel
                headerMin = std::min(headerMin, c.opacity);
                headerMax = std::max(headerMax, c.opacity);
            } else if (c.kind == DrawCall::Glyphs && c.stageRect.top() > 202) { // the indicators' panel
                s.drawnLabel = c.opacity;
                s.drawnLabelLeft = std::min(s.drawnLabelLeft, c.stageRect.left());
            }
        }
        s.drawnHeader = headerMax;
        s.headerOneOpacity = headerMax == 0 || headerMin == headerMax;
        return s;
    }
};

TEST_P(TrackingEntry, EveryTickFromEntryToTheSettledStoppedStateAndTheFrameDrawnAfterIt)
{
    constexpr int kSettled = 30;
    enter(GetParam());
    ASSERT_STREQ(h.screen(), "tracking");
    std::vector<EntryStep> steps{record()};
    for (int k = 1; k <= kSettled + 2; ++k) {
        tick();
        steps.push_back(record());
    }
    const double restingLeft = steps[kSettled].drawnLabelLeft;
    for (int k = 0; k < static_cast<int>(steps.size()); ++k) {
        SCOPED_TRACE("tick " + std::to_string(k) + " after the one that reaches tracking");
        const EntryStep& s = steps[static_cast<std::size_t>(k)];
        const EntryStep e = expectedStep(k);
        EXPECT_EQ(s.frame, e.frame);
        EXPECT_NEAR(s.header, e.header, 1e-9);
        EXPECT_EQ(s.indicator, e.indicator);
        EXPECT_EQ(s.sounds, e.sounds);
        EXPECT_EQ(s.usable0, e.usable0);
        EXPECT_EQ(s.usable3, e.usable3);
        EXPECT_NEAR(s.blurred, e.blurred, 1e-9);
        EXPECT_EQ(s.sharp, e.sharp);
        EXPECT_NEAR(s.label, e.label, 1e-9);
        EXPECT_NEAR(s.labelX, e.labelX, 1e-9);
        // The frame drawn after the step shows this step's state: not the one before,
        // not the one after.
        EXPECT_TRUE(s.drawnTracking);
        EXPECT_NEAR(s.drawnHeader, e.drawnHeader, 1e-9);
        EXPECT_TRUE(s.headerOneOpacity);
        EXPECT_NEAR(s.drawnBlurred, e.drawnBlurred, 1e-9);
        EXPECT_NEAR(s.drawnSharp, e.drawnSharp, 1e-9);
        EXPECT_NEAR(s.drawnLabel, e.drawnLabel, 1e-9);
        if (e.drawnLabel > 0) {
            EXPECT_NEAR(s.drawnLabelLeft - restingLeft, e.labelX - 63, 1e-6);
        }
        EXPECT_NEAR(s.drawnFace0, e.drawnFace0, 1e-9);
        EXPECT_NEAR(s.drawnFace3, e.drawnFace3, 1e-9);
    }
    // The landmarks: the header is first fully opaque on the 14th tick, the indicator is
    // sent in 11 ticks after frame 5, and buttons 0 and 3 are usable 19 ticks after that.
    auto first = [&](auto pred) {
        const auto it = std::find_if(steps.begin(), steps.end(), pred);
        return static_cast<int>(it - steps.begin());
    };
    EXPECT_EQ(first([](const EntryStep& s) { return s.header == 100; }), 14);
    const int sentIn = first([](const EntryStep& s) { return s.indicator == 2; });
    EXPECT_EQ(sentIn, 11);
    EXPECT_EQ(steps[static_cast<std::size_t>(sentIn)].frame, 16);
    EXPECT_EQ(first([](const EntryStep& s) { return s.usable0 && s.usable3; }), sentIn + 19);
    EXPECT_EQ(first([](const EntryStep& s) { return s.drawnBlurred > 0; }), sentIn);
}

INSTANTIATE_TEST_SUITE_P(DoublePressAndContinue, TrackingEntry,
                         ::testing::Values(Way::DoublePress, Way::Continue),
                         [](const ::testing::TestParamInfo<Way>& test) { return nameOf(test.param); });

} // namespace
} // namespace horavel::test
