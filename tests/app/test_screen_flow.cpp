#include "AppHarness.h"
#include "MainTimeline.h"
#include "TextField.h"
#include "Windows1252.h"
#include "screens/projects/ProjectList.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

using Part = ui::ProjectList::RowPart;

struct Expected {
    const char16_t* name;
    int depth;
    double x, y;
};

void expectPlaced(AppHarness& h, const std::vector<Expected>& items)
{
    for (const Expected& e : items) {
        auto obj = h.root().getChild(e.name);
        ASSERT_TRUE(obj) << toAscii(e.name);
        EXPECT_EQ(obj->depth() + Stage::kTimelineDepthBase, e.depth) << toAscii(e.name);
        EXPECT_EQ(obj->_x(), e.x) << toAscii(e.name);
        EXPECT_EQ(obj->_y(), e.y) << toAscii(e.name);
    }
}

TEST(ScreenFlow, StartUpBackgroundShowsForOneTick)
{
    AppHarness h;
    EXPECT_STREQ(h.screen(), "start-up");
    EXPECT_FALSE(h.app());
    h.ticks(1);
    EXPECT_STREQ(h.screen(), "projects_large");
    ASSERT_TRUE(h.app());
    ASSERT_TRUE(h.app()->store());
    // The controller's driver clip sits above everything the timeline placed.
    auto driver = h.root().getChild(u"easing_controller_mcl");
    ASSERT_TRUE(driver);
    ASSERT_GT(h.root().children().size(), 1u);
    for (const auto& child : h.root().children()) {
        if (child != driver) {
            EXPECT_LT(child->depth(), driver->depth()) << toAscii(child->_name());
        }
    }
}

TEST(ScreenFlow, NoDataFileGivesTheLargeLayoutEmpty)
{
    AppHarness h(u"input=void");
    h.ticks(1);
    EXPECT_STREQ(h.screen(), "projects_large");
    EXPECT_EQ(h.data().getNumberOfProjects(), 0);
    EXPECT_EQ(h.root().variable(u"debug"), u"void");
    expectPlaced(h, {{u"list_mcl", 2, 96, 23},
                     {u"btn_0_mcl", 4, 18, 12},
                     {u"btn_1_mcl", 12, 18, 74},
                     {u"btn_2_mcl", 20, 18, 130},
                     {u"btn_3_mcl", 28, 18, 189},
                     {u"popup_new_task_mcl", 36, 0, 0},
                     {u"popup_delete_mcl", 51, 0, 0}});
    EXPECT_FALSE(h.root().getChild(u"scrollbar_mcl"));
    EXPECT_FALSE(h.root().getChild(u"debug_tf"));
}

TEST(ScreenFlow, NineteenProjectsStayLargeTwentyScroll)
{
    AppHarness large(startupWithProjects(19));
    large.ticks(1);
    EXPECT_STREQ(large.screen(), "projects_large");

    AppHarness scrolling(startupWithProjects(20));
    scrolling.ticks(1);
    EXPECT_STREQ(scrolling.screen(), "projects");
    expectPlaced(scrolling, {{u"list_mcl", 3, 96, 23},
                             {u"scrollbar_mcl", 6, 497, 11},
                             {u"btn_0_mcl", 12, 18, 12},
                             {u"btn_1_mcl", 20, 18, 74},
                             {u"btn_2_mcl", 28, 18, 130},
                             {u"btn_3_mcl", 36, 18, 189},
                             {u"popup_new_task_mcl", 44, 0, 0},
                             {u"popup_delete_mcl", 59, 0, 0},
                             {u"debug_tf", 72, 10, -4.35}});
    // debug_tf shows the start of the start-up text.
    auto debug = scrolling.on<TextField>(u"debug_tf");
    ASSERT_TRUE(debug);
    EXPECT_EQ(debug->text().substr(0, 9), u"Project 0");
    // The mask over the list: depth 2, covering depths up to 5.
    auto mask = scrolling.root().childAtDepth(2 - Stage::kTimelineDepthBase);
    ASSERT_TRUE(mask);
    EXPECT_TRUE(mask->isMask());
    EXPECT_EQ(mask->contentBounds(), QRectF(96, 24, 399, 227));
}

TEST(ScreenFlow, TenThousandProjectsArriveWholeAndSaveBackUnchanged)
{
    // The data file's text is handed on from step to step without copies: what each
    // step reads after the one before has let go of it must still be all of it.
    const Text startup = startupWithProjects(10000);
    AppHarness h(startup);
    h.ticks(1);
    EXPECT_STREQ(h.screen(), "projects");
    ASSERT_EQ(h.data().getNumberOfProjects(), 10000);
    for (int j : {0, 1, 5000, 9999}) {
        EXPECT_EQ(h.data().getName(j), u"Project " + asciiText(std::to_string(j)));
        EXPECT_EQ(h.data().getStarted(j), u"10/20/2005 19 45");
        EXPECT_EQ(h.data().runtimeTotal(j), 3723000);
        EXPECT_EQ(h.data().pausedTotal(j), 60000);
    }
    // The diagnostic field and its variable hold the whole text after "input=".
    const Text input = startup.substr(6);
    auto debug = h.on<TextField>(u"debug_tf");
    ASSERT_TRUE(debug);
    EXPECT_EQ(debug->text(), input);
    EXPECT_EQ(h.root().variable(u"debug"), input);
    // Once: the field shows the variable's own characters.
    EXPECT_TRUE(debug->text().sameAs(*h.root().findVariable(u"debug")));
    // A save writes back exactly what was read.
    h.data().flush();
    EXPECT_EQ(h.lastFlush(), startup);
}

// The window hands a data file over as the bytes it read: the store reads its names
// from them, the diagnostic field shows those very bytes, and a save writes them back.
TEST(ScreenFlow, DataFileHeldAsItsBytesIsReadShownAndSavedBackUnchanged)
{
    const std::string div = toWindows1252(Data::div);
    const std::string block = toWindows1252(Data::div_block);
    // Enough projects for the screen with the diagnostic field.
    std::string file = "input=Caf\xE9 \x80" + div + "10/20/2005 19 45" + div + "61000" + div + "0";
    for (int j = 1; j < 30; ++j)
        file += block + "P" + std::to_string(j) + div + "01/02/2003 04 05" + div + "5" + div + "7";
    const auto bytes = std::make_shared<const std::string>(std::move(file));
    StageHarness h(sharedAssets()->library());
    h.start(app::makeMainTimeline(*sharedAssets(), [&](Stage& stage) {
        stage.setStartupVariables({{u"input", SharedText::windows1252(bytes, 6)}});
        return std::shared_ptr<app::ReadAhead>();
    }));
    h.ticks(1);
    Data& data = *ui::AppContext::of(h.stage.get())->store();
    ASSERT_EQ(data.getNumberOfProjects(), 30);
    EXPECT_EQ(data.getName(0), u"Caf\u00E9 \u20AC");
    EXPECT_EQ(data.getStarted(1), u"01/02/2003 04 05");
    EXPECT_EQ(data.runtimeTotal(0), 61000);
    EXPECT_EQ(data.pausedTotal(1), 7);
    auto debug = h.stage->root().child<TextField>(u"debug_tf");
    ASSERT_TRUE(debug);
    EXPECT_EQ(debug->text(), fromWindows1252(std::string_view(*bytes).substr(6)));
    EXPECT_EQ(debug->text().windows1252Bytes().data(), bytes->data() + 6);
    data.flush();
    ASSERT_FALSE(h.host.commands.empty());
    EXPECT_EQ(h.host.commands.back().name, u"flush");
    EXPECT_EQ(toWindows1252(h.host.commands.back().argument), *bytes);
}

// Records read ahead are used only while `input` still holds the text they were read
// from. To tell them apart they come from another text here.
TEST(ScreenFlow, RecordsReadAheadStandForInputOnlyWhileItHoldsTheirText)
{
    enum class Before { Nothing, InputSetAgain, InputRemoved };
    const struct {
        Before before;
        int projects;
        const char16_t* first;
    } cases[] = {
        {Before::Nothing, 2, u"Ahead"},
        {Before::InputSetAgain, 3, u"Project 0"}, // the same characters, another value
        {Before::InputRemoved, 0, nullptr},
    };
    const Text startup = startupWithProjects(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.before));
        StageHarness h(sharedAssets()->library());
        h.stage->setStartupText(startup);
        Clip& root = h.stage->root();
        auto ahead = std::make_shared<app::ReadAhead>(
            app::ReadAhead{*root.findVariable(u"input"),
                           Data::read(u"Ahead" + Text(Data::div) + u"1/2/2003 4 05" + Text(Data::div) + u"0" +
                                      Text(Data::div) + u"0" + Text(Data::div_block) + u"Later")});
        if (c.before == Before::InputSetAgain)
            root.setVariable(u"input", startup.substr(6));
        if (c.before == Before::InputRemoved)
            root.takeVariable(u"input");
        h.start(app::makeMainTimeline(*sharedAssets(), [ahead](Stage&) { return ahead; }));
        h.ticks(1);
        Data& data = *ui::AppContext::of(h.stage.get())->store();
        ASSERT_EQ(data.getNumberOfProjects(), c.projects);
        if (c.first) {
            EXPECT_EQ(data.getName(0), c.first);
        }
    }
}

// The host may hand the start-up text over only when the start-up script asks for it:
// the first frame has been shown without it.
TEST(ScreenFlow, StartUpTextHandedOverWhenTheStartUpScriptAsks)
{
    StageHarness h(sharedAssets()->library());
    const Text startup = startupWithProjects(3);
    int asked = 0;
    h.start(app::makeMainTimeline(*sharedAssets(), [&](Stage& stage) {
        ++asked;
        EXPECT_FALSE(stage.root().variable(u"input"));
        stage.setStartupText(startup);
        return std::shared_ptr<app::ReadAhead>();
    }));
    EXPECT_EQ(asked, 0);
    h.ticks(1);
    EXPECT_EQ(asked, 1);
    Data& data = *ui::AppContext::of(h.stage.get())->store();
    ASSERT_EQ(data.getNumberOfProjects(), 3);
    EXPECT_EQ(data.getName(2), u"Project 2");
    EXPECT_EQ(h.stage->root().variable(u"debug"), startup.substr(6));
    EXPECT_EQ(h.stage->root()._currentframe(), 3); // the short list's layout
}

TEST(ScreenFlow, DataFileWithoutInputStartsEmpty)
{
    AppHarness h(u"something=else");
    h.ticks(1);
    EXPECT_EQ(h.data().getNumberOfProjects(), 0);
}

TEST(ScreenFlow, TrackingScreenPlacesItsInstances)
{
    AppHarness h(startupWithProjects(3));
    h.ticks(1);
    h.data().selectProject(1);
    h.root().gotoAndPlay("tracking");
    EXPECT_STREQ(h.screen(), "tracking");
    expectPlaced(h, {{u"tracking_btn_0_mcl", 2, 11, 69},
                     {u"tracking_btn_1_mcl", 8, 140, 69},
                     {u"tracking_btn_2_mcl", 14, 269, 69},
                     {u"tracking_btn_3_mcl", 20, 381, 69},
                     {u"stopped_mcl", 26, 191, 196},
                     {u"paused_mcl", 32, 191, 196},
                     {u"running_mcl", 38, 191, 196},
                     {u"header_mcl", 44, 21, 14}});
    EXPECT_FALSE(h.root().getChild(u"list_mcl"));
    EXPECT_FALSE(h.root().getChild(u"btn_0_mcl"));
    // 11 ticks later the timeline rests on its last frame and the stopped indicator comes in.
    for (int i = 0; i < 10; ++i) {
        h.ticks(1);
        ASSERT_EQ(h.on<Clip>(u"stopped_mcl")->_currentframe(), 1)
            << "tick " << i << " root " << h.root()._currentframe();
    }
    h.ticks(1);
    EXPECT_EQ(h.root()._currentframe(), 16);
    EXPECT_EQ(h.on<Clip>(u"stopped_mcl")->_currentframe(), 2);
    EXPECT_EQ(h.sounds.count("ICON_IN_SND"), 1);
}

TEST(ScreenFlow, ColonMarksFallIntoTheBlanksOfTheTexts)
{
    // Where each colon mark stands in list x, and the text and blank it must fall into.
    AppHarness h(startupWithProjects(20));
    h.ticks(1);
    auto list = h.on<ui::ProjectList>(u"list_mcl");
    ASSERT_TRUE(list);
    const double colonsX = list->rowPanel(0, Part::Colons)->_x();
    const double marks[] = {69, 114, 126, 171, 183};
    struct Blank {
        int column;
        std::size_t index; // the blank's position in the text
    };
    const Blank blanks[] = {{1, 13}, {2, 2}, {2, 5}, {3, 2}, {3, 5}};
    auto started = list->rowField(0, 1);
    auto runtime = list->rowField(0, 2);
    started->setText(u"10/20/2005 19 45");
    runtime->setText(u"00 00 00");
    list->rowField(0, 3)->setText(u"00 00 00");
    for (int i = 0; i < 5; ++i) {
        auto field = list->rowField(0, blanks[i].column);
        const double left = field->_x() + field->glyphX(blanks[i].index);
        const double right = field->_x() + field->glyphX(blanks[i].index + 1);
        const double mark = colonsX + marks[i];
        // The two-pixel mark (a pixel and its faint neighbour) lies within the blank.
        EXPECT_GE(mark, left - 0.5) << i;
        EXPECT_LE(mark + 1, right + 0.5) << i;
    }
}

} // namespace
} // namespace horavel::test
