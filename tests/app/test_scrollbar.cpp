#include "AppHarness.h"
#include "screens/projects/List.h"
#include "screens/projects/Scrollbar.h"
#include "screens/projects/Scroller.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace horavel::test {
namespace {

using ui::List;
using ui::Scrollbar;

class ScrollingList : public ::testing::Test {
  protected:
    std::unique_ptr<AppHarness> h;
    std::shared_ptr<Scrollbar> bar;
    std::shared_ptr<List> list;
    void open(int projects, bool settle = true)
    {
        h = std::make_unique<AppHarness>(startupWithProjects(projects));
        h->ticks(1);
        if (settle)
            h->settle();
        bar = h->on<Scrollbar>(u"scrollbar_mcl");
        list = h->on<List>(u"list_mcl");
    }
};

TEST_F(ScrollingList, DownArrowGlidesThumbAndEasesList)
{
    open(20);
    h->click(502, 246); // the down arrow, at stage y 241 to 252
    EXPECT_EQ(bar->index(), 1);
    h->ticks(40);
    EXPECT_EQ(bar->thumb()->_y(), 22);
    EXPECT_EQ(list->_y(), 11);
    h->click(502, 246); // at the last index: nothing
    EXPECT_EQ(bar->index(), 1);
    h->click(502, 16); // the up arrow
    EXPECT_EQ(bar->index(), 0);
}

TEST_F(ScrollingList, ListEasesByAThirdAndSnaps)
{
    open(40);
    bar->scroll_down();
    bar->scroll_down();
    std::vector<double> ys;
    for (int i = 0; i < 30; ++i) {
        h->ticks(1);
        ys.push_back(list->_y());
    }
    EXPECT_DOUBLE_EQ(ys[0], 23 + (-1 - 23) * 0.32);
    EXPECT_DOUBLE_EQ(ys[1], ys[0] + (-1 - ys[0]) * 0.32);
    // It lands exactly on -1 once it is closer than 0.4 px.
    std::size_t landed = 0;
    while (ys[landed] != -1)
        ++landed;
    ASSERT_LT(landed, ys.size());
    const double before = ys[landed - 1];
    EXPECT_GE(std::abs(-1 - before), 0.4);
    EXPECT_LT(std::abs(-1 - (before + (-1 - before) * 0.32)), 0.4);
}

TEST_F(ScrollingList, DragSetsTheIndexFromTheThumb)
{
    struct Case {
        double dy;
        int idx;
    };
    for (const Case c : {Case{5, 0}, Case{6, 1}, Case{500, 1}}) {
        open(20);
        h->press(502, 100); // on the thumb
        h->move(502, 100 + c.dy);
        h->ticks(1);
        EXPECT_EQ(bar->index(), c.idx) << c.dy;
        h->release(502, 100 + c.dy);
    }
}

TEST_F(ScrollingList, DragToTheBottomShowsTheLastRowAtTheBottom)
{
    open(40);
    h->press(502, 30);
    h->move(502, 600); // far below: the thumb stops at the end of its travel
    h->ticks(60);
    h->release(502, 600);
    EXPECT_EQ(bar->index(), 21);
    EXPECT_EQ(bar->thumb()->_y(), 230 - bar->thumbHeight());
    EXPECT_EQ(list->_y(), 23 - 12 * 21);
    // The drag goes on outside the thumb until release, without a roll-out.
    EXPECT_FALSE(bar->thumb()->isScrolling());
}

TEST_F(ScrollingList, ArrowsDuringTheRevealMoveTheListLater)
{
    open(30, false);
    bar->scroll_down();
    bar->scroll_down();
    h->ticks(10);
    EXPECT_EQ(bar->index(), 2);
    EXPECT_EQ(list->_y(), 23); // blocked: the list waits
    h->settle();
    h->ticks(40);
    EXPECT_EQ(list->_y(), -1);
}

TEST_F(ScrollingList, RevealEndsWithFadeInAndUnblocking)
{
    open(25, false);
    EXPECT_TRUE(bar->isBlocked());
    h->settle();
    EXPECT_FALSE(bar->isBlocked());
    EXPECT_FALSE(list->isBlocked());
    EXPECT_EQ(bar->_alpha(), 100);
}

// A notch of the wheel at the usual three lines; negative turns towards the user.
constexpr double kNotch = 3;

void turnWheel(AppHarness& h, double x, double y, double lines, double pixels = 0)
{
    h.stage->mouseWheel({x, y}, WheelDelta{lines, pixels});
}

TEST_F(ScrollingList, WheelMovesAsThatManyArrowPressesWould)
{
    // The same three rows by the wheel over the rows and by the down arrow, tick by tick.
    open(100);
    AppHarness arrows(startupWithProjects(100));
    arrows.ticks(1);
    arrows.settle();
    auto arrowBar = arrows.on<Scrollbar>(u"scrollbar_mcl");
    auto arrowList = arrows.on<List>(u"list_mcl");
    turnWheel(*h, 200, 100, -kNotch);
    for (int k = 0; k < 3; ++k)
        arrows.click(502, 246);
    EXPECT_EQ(bar->index(), 3);
    for (int t = 0; t < 30; ++t) {
        h->ticks(1);
        arrows.ticks(1);
        ASSERT_EQ(list->_y(), arrowList->_y()) << "tick " << t;
        ASSERT_EQ(bar->thumb()->_y(), arrowBar->thumb()->_y()) << "tick " << t;
    }
    EXPECT_EQ(list->_y(), 23 - 12 * 3);
    EXPECT_EQ(bar->thumb()->_y(), 18); // 11 + 177 x 3 / 81, rounded
    // Over the scrollbar, on the track between thumb and arrow, back up.
    turnWheel(*h, 502, 200, kNotch);
    EXPECT_EQ(bar->index(), 0);
}

TEST_F(ScrollingList, WheelStopsAtBothEnds)
{
    open(25);
    turnWheel(*h, 200, 100, kNotch);
    EXPECT_EQ(bar->index(), 0);
    turnWheel(*h, 200, 100, -3 * kNotch);
    EXPECT_EQ(bar->index(), 6);
    turnWheel(*h, 200, 100, kNotch);
    EXPECT_EQ(bar->index(), 3);
    h->ticks(40);
    EXPECT_EQ(list->_y(), 23 - 12 * 3);
    EXPECT_EQ(bar->thumb()->_y(), 11 + 53 * 3 / 6 + 1); // 37.5 rounded up
}

TEST_F(ScrollingList, PartRowsAddUpAndTurningBackStartsAfresh)
{
    open(40);
    struct Turn {
        double lines, pixels;
        int index;
    };
    const Turn turns[] = {
        {0, -5, 0},     // 5 of 12 pixels
        {0, -5, 0},     // 10
        {0, -5, 1},     // 15: one row, 3 pixels kept
        {0, -9, 2},     // 12: another
        {-0.5, 0, 2},   // half a row from a fine wheel
        {-0.25, -3, 3}, // three quarters and a quarter
        {0, -11, 3},    // 11 pixels kept ...
        {0.5, 0, 3},    // ... dropped by turning back
        {0.5, 0, 2},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(testing::Message() << t.lines << " lines " << t.pixels << " px");
        turnWheel(*h, 200, 100, t.lines, t.pixels);
        EXPECT_EQ(bar->index(), t.index);
    }
}

TEST_F(ScrollingList, WheelActsOnlyWhereAndWhenTheArrowsWould)
{
    open(30);
    // Beside the list and the scrollbar: headings, menu buttons, the right edge.
    for (QPointF p : {QPointF(200, 12), QPointF(40, 100), QPointF(512, 100), QPointF(200, 255)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        turnWheel(*h, p.x(), p.y(), -kNotch);
        EXPECT_EQ(bar->index(), 0);
    }
    // While the thumb is held the drag decides.
    h->press(502, 30);
    turnWheel(*h, 502, 30, -kNotch);
    EXPECT_EQ(bar->index(), 0);
    h->release(502, 30);
    turnWheel(*h, 502, 30, -kNotch);
    EXPECT_EQ(bar->index(), 3);
}

TEST_F(ScrollingList, WheelDuringTheRevealMovesTheListLaterAsTheArrowsDo)
{
    open(30, false);
    h->ticks(3);
    turnWheel(*h, 200, 30, -kNotch);
    h->ticks(10);
    EXPECT_EQ(bar->index(), 3);
    EXPECT_EQ(list->_y(), 23); // blocked: the list waits
    h->settle();
    h->ticks(40);
    EXPECT_EQ(list->_y(), 23 - 12 * 3);
}

TEST(LargeListWheel, WithoutAScrollbarTheWheelDoesNothing)
{
    AppHarness h(startupWithProjects(19));
    h.ticks(1);
    h.settle();
    ASSERT_STREQ(h.screen(), "projects_large");
    auto list = h.on<ui::ProjectList>(u"list_mcl");
    ASSERT_TRUE(list);
    const double y = list->_y();
    turnWheel(h, 200, 100, -kNotch);
    h.ticks(20);
    EXPECT_EQ(list->_y(), y);
}

} // namespace
} // namespace horavel::test
