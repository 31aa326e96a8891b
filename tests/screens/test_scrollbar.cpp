/*
 * Checks the projects screen's scrollbar and list together, inside an application started with a
 * chosen number of projects. Arrow clicks, scroll calls and thumb drags set the bar's index, and
 * the list then eases towards y = 23 - 12 * index. The last index is the number of projects less
 * 19: 1 for 20 projects, 21 for 40. The list moves only after the opening reveal, so open() lets
 * that settle by default.
 */
#include "app/AppHarness.h"
#include "screens/projects/List.h"
#include "screens/projects/Scrollbar.h"
#include "screens/projects/Scroller.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

using ui::List;
using ui::Scrollbar;

struct Geometry {
    int projects;
    int thumb;
    int travel;
};

class ScrollbarGeometry : public ::testing::TestWithParam<Geometry> {};

TEST_P(ScrollbarGeometry, ThumbHeightAndTravel)
{
    const Geometry g = GetParam();
    AppHarness h(startupWithProjects(g.projects));
    h.ticks(1);
    auto bar = h.on<Scrollbar>(u"scrollbar_mcl");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->thumbHeight(), g.thumb);
    EXPECT_EQ(bar->effScrollInterval(), g.travel);
    // Caps and slices span the thumb exactly.
    auto thumb = bar->thumb();
    // The two caps take 2 px each and a slice 1 px: a thumb of 208 px has 204 slices, so 206
    // children.
    EXPECT_EQ(thumb->children().size(), static_cast<std::size_t>(g.thumb - 4 + 2));
    EXPECT_EQ(thumb->contentBounds(), QRectF(0, 0, 11, g.thumb));
    EXPECT_EQ(thumb->_y(), 11);
    EXPECT_EQ(bar->_alpha(), 0); // invisible until the reveal reaches row 19
}

// Thumb and travel add up to 219 in each case. The thumb fits 219 * 19 / projects, rounded: 25
// projects give 166.44, so 166. For 133 that would be 31, but the thumb stops shrinking at 32.
INSTANTIATE_TEST_SUITE_P(Counts, ScrollbarGeometry,
                         ::testing::Values(Geometry{20, 208, 11}, Geometry{25, 166, 53}, Geometry{38, 110, 109},
                                           Geometry{100, 42, 177}, Geometry{133, 32, 187},
                                           Geometry{10000, 32, 187}));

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
    // With 20 projects one step is the whole way: the thumb covers its 11 px of travel and the
    // list moves up one row of 12 px.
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
    // Index 2 makes the target 23 - 24 = -1, and a tick covers 0.32 of the distance left: y goes
    // from 23 to 15.32, then 10.0976.
    EXPECT_DOUBLE_EQ(ys[0], 23 + (-1 - 23) * 0.32);
    EXPECT_DOUBLE_EQ(ys[1], ys[0] + (-1 - ys[0]) * 0.32);
    // It lands exactly on -1 once it is closer than 0.4 px.
    std::size_t landed = 0;
    while (ys[landed] != -1)
        ++landed;
    ASSERT_LT(landed, ys.size());
    // The distance left is 24 * 0.68^n: about 0.51 after ten ticks and 0.35 after eleven, so the
    // eleventh snaps.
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
    // One index step spans the 11 px of travel, so the index changes past the middle: 5 / 11
    // rounds to 0 and 6 / 11 to 1. A drag of 500 is held at the last index.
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
    // The index changes at once even during the reveal; the list catches up from it afterwards,
    // reaching 23 - 12 * 2 = -1.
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

} // namespace
} // namespace horavel::test
