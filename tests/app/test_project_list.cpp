#include "AppHarness.h"
#include "screens/projects/LargeList.h"
#include "screens/projects/List.h"
#include "screens/projects/MenuButton.h"
#include "screens/projects/ProjectsScreen.h"
#include "screens/projects/Scrollbar.h"
#include "screens/projects/Scroller.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

using Part = ui::ProjectList::RowPart;

using ui::MenuButton;
using ui::ProjectList;

// The middle of row r of a list standing at y 23 (the rest position of both lists).
QPointF rowPoint(int r, double x = 150)
{
    return {x, 23 + 12.0 * r + 6};
}

class ListScreen : public ::testing::Test {
  protected:
    std::unique_ptr<AppHarness> h;
    void open(int projects)
    {
        h = std::make_unique<AppHarness>(startupWithProjects(projects));
        h->ticks(1);
    }
    std::shared_ptr<ProjectList> list() { return h->on<ProjectList>(u"list_mcl"); }
    std::shared_ptr<MenuButton> button(int id)
    {
        return h->on<MenuButton>(u"btn_" + asciiText(std::to_string(id)) + u"_mcl");
    }
    bool rowShown(int r) { return list()->rowAlpha(r, Part::LightPanel) == 100; }
    void press(int r, bool ctrl = false)
    {
        if (ctrl)
            h->stage->keyDown({Qt::Key_Control, {}, true, false});
        h->click(rowPoint(r).x(), rowPoint(r).y());
        if (ctrl)
            h->stage->keyUp({Qt::Key_Control, {}, true, false});
    }
};

TEST_F(ListScreen, EmptyLargeListOffersOnlyNewTask)
{
    open(0);
    EXPECT_EQ(list()->rowCount(), 0);
    h->ticks(30);
    EXPECT_TRUE(button(0)->isActive());
    for (int id : {1, 2, 3})
        EXPECT_FALSE(button(id)->isActive()) << id;
    EXPECT_TRUE(list()->isBlocked());
}

TEST_F(ListScreen, RowsRevealOneByOneOnTheThirdTickOfTheFade)
{
    open(25);
    auto l = std::dynamic_pointer_cast<ui::List>(list());
    ASSERT_TRUE(l);
    ASSERT_EQ(l->rowCount(), 25);
    // Row 0 shows at once under its black flare, whose fade had its first tick in the
    // start-up tick already.
    EXPECT_TRUE(rowShown(0));
    EXPECT_DOUBLE_EQ(l->rowPanel(0, Part::DarkPanel)->_alpha(), 100 - 100 * (2.0 / 18 - 1.0 / 324));
    EXPECT_FALSE(rowShown(1));
    int shownAt[25] = {};
    shownAt[0] = 0;
    for (int t = 1; t <= 60; ++t) {
        h->ticks(1);
        for (int r = 1; r < 25; ++r)
            if (!shownAt[r] && rowShown(r))
                shownAt[r] = t;
    }
    // Row 1 on the third tick of row 0's fade, then each row two ticks after the one before.
    EXPECT_EQ(shownAt[1], 2);
    for (int r = 2; r <= 19; ++r)
        EXPECT_EQ(shownAt[r], shownAt[r - 1] + 2) << r;
    for (int r = 19; r < 25; ++r)
        EXPECT_EQ(shownAt[r], shownAt[19]) << r;
    EXPECT_EQ(l->rowAlpha(24, Part::DarkPanel), 0); // no flare below row 19
}

TEST_F(ListScreen, ScrollbarFadesInOnTheNinthTickOfRowNineteensFade)
{
    open(25);
    auto bar = h->on<Clip>(u"scrollbar_mcl");
    int rowAt = 0, barAt = 0;
    for (int t = 1; t <= 80 && !barAt; ++t) {
        h->ticks(1);
        if (!rowAt && rowShown(19))
            rowAt = t;
        if (rowAt && bar->_alpha() > 0)
            barAt = t;
    }
    // Row 19's fade takes its first tick in the tick it starts; its ninth is 8 later.
    EXPECT_EQ(barAt - rowAt, 8);
}

TEST_F(ListScreen, PointerDoesNothingWhileRevealing)
{
    open(5);
    h->ticks(3);
    h->move(rowPoint(0).x(), rowPoint(0).y());
    press(0);
    EXPECT_FALSE(list()->isHovered(0));
    EXPECT_FALSE(list()->isSelected(0));
    EXPECT_EQ(h->sounds.count("LIST_ROLL_OVER_SND"), 0);
}

TEST_F(ListScreen, RevealEndsWithNewTaskAndExport)
{
    open(5);
    h->settle();
    EXPECT_FALSE(list()->isBlocked());
    EXPECT_TRUE(button(0)->isActive());
    EXPECT_TRUE(button(3)->isActive());
    EXPECT_FALSE(button(1)->isActive());
    EXPECT_FALSE(button(2)->isActive());
    EXPECT_EQ(h->sounds.count("PANEL_ON_SND"), 0); // the reveal is silent
}

TEST_F(ListScreen, HoverHighlightsOneRowWithOneSound)
{
    open(5);
    h->settle();
    h->move(150, rowPoint(1).y());
    h->move(200, rowPoint(1).y() + 2); // within the same row
    EXPECT_TRUE(list()->isHovered(1));
    EXPECT_EQ(h->sounds.count("LIST_ROLL_OVER_SND"), 1);
    EXPECT_EQ(list()->rowField(1, 0)->textFormat().color, 0xFFFFFFu);
    h->ticks(12);
    EXPECT_DOUBLE_EQ(list()->rowPanel(1, Part::DarkPanel)->_alpha(), 100);
    h->move(150, rowPoint(2).y());
    EXPECT_FALSE(list()->isHovered(1));
    EXPECT_EQ(list()->rowPanel(1, Part::DarkPanel)->_alpha(), 0);
    EXPECT_EQ(list()->rowField(1, 0)->textFormat().color, 0x000000u);
    EXPECT_TRUE(list()->isHovered(2));
    EXPECT_EQ(h->sounds.count("LIST_ROLL_OVER_SND"), 2);
}

TEST_F(ListScreen, PressSelectsAndOffersContinueAndDelete)
{
    open(5);
    h->settle();
    press(1);
    EXPECT_TRUE(list()->isSelected(1));
    EXPECT_TRUE(button(1)->isActive());
    EXPECT_TRUE(button(2)->isActive());
    EXPECT_EQ(h->sounds.count("PANEL_SELECT_SND"), 1);
    // A selected row takes no hover highlight.
    h->move(150, rowPoint(3).y());
    h->move(150, rowPoint(1).y());
    EXPECT_EQ(list()->rowField(1, 0)->textFormat().color, 0x000000u);
    // Another press without Ctrl moves the selection.
    h->ticks(12);
    press(3);
    EXPECT_FALSE(list()->isSelected(1));
    EXPECT_TRUE(list()->isSelected(3));
    EXPECT_EQ(list()->rowPanel(1, Part::SelectedPanel)->_alpha(), 0);
}

TEST_F(ListScreen, CtrlAddsASecondRowAndWithdrawsContinue)
{
    open(5);
    h->settle();
    press(0);
    h->ticks(12);
    press(2, true);
    EXPECT_TRUE(list()->isSelected(0));
    EXPECT_TRUE(list()->isSelected(2));
    EXPECT_FALSE(button(1)->isActive());
    EXPECT_TRUE(button(2)->isActive());
    h->ticks(12);
    press(0, true); // Ctrl on a selected row while others are selected: only it toggles
    EXPECT_FALSE(list()->isSelected(0));
    EXPECT_TRUE(list()->isSelected(2));
}

TEST_F(ListScreen, PressOnTheOnlySelectedRowFadesItOut)
{
    open(5);
    h->settle();
    press(1);
    h->ticks(20);
    press(1);
    EXPECT_FALSE(list()->isSelected(1));
    EXPECT_FALSE(button(1)->isActive());
    EXPECT_FALSE(button(2)->isActive());
    EXPECT_DOUBLE_EQ(list()->rowPanel(1, Part::SelectedPanel)->_alpha(), 60);
    EXPECT_EQ(list()->rowField(1, 0)->textFormat().color, 0xFFFFFFu);
    h->ticks(12);
    EXPECT_DOUBLE_EQ(list()->rowPanel(1, Part::SelectedPanel)->_alpha(), 0);
}

TEST_F(ListScreen, DoublePressOpensWithinTenTicks)
{
    for (int gap : {10, 11}) {
        SCOPED_TRACE(gap);
        open(5);
        h->settle();
        press(2);
        h->ticks(gap);
        press(2);
        if (gap == 10) {
            EXPECT_STREQ(h->screen(), "tracking");
            EXPECT_EQ(h->data().getSelectedProject(), 2);
        } else {
            EXPECT_STREQ(h->screen(), "projects_large");
            EXPECT_FALSE(list()->isSelected(2));
        }
    }
}

TEST_F(ListScreen, DoublePressWithTwoSelectedDoesNotOpen)
{
    // Without Ctrl the second press clears both rows; with Ctrl only the pressed one.
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        open(5);
        h->settle();
        press(0);
        h->ticks(12);
        press(3, true);
        h->ticks(2);
        press(3, ctrl);
        EXPECT_STREQ(h->screen(), "projects_large");
        EXPECT_FALSE(list()->isSelected(3));
        EXPECT_EQ(list()->isSelected(0), ctrl);
    }
}

TEST_F(ListScreen, PressJustBelowTheLastRowChangesNothing)
{
    open(5);
    h->settle();
    h->click(150, 23 + 12 * 5 + 0.5);
    EXPECT_EQ(list()->getNumberOfSelectedProjects(), 0);
    h->click(96 + 411 + 1, rowPoint(1).y()); // right of the rows
    EXPECT_EQ(list()->getNumberOfSelectedProjects(), 0);
}

TEST_F(ListScreen, DeleteSelectedRemovesExactlyThoseProjects)
{
    open(6);
    h->settle();
    press(1);
    h->ticks(12);
    press(2, true);
    h->ticks(12);
    press(5, true);
    // As Delete and the popup's Yes do.
    ui::ProjectsScreen* screen = ui::ProjectsScreen::of(*list());
    ASSERT_NE(screen, nullptr);
    screen->commandChosen(MenuButton::kDelete);
    screen->deleteChosen();
    ASSERT_EQ(h->data().getNumberOfProjects(), 3);
    EXPECT_EQ(h->data().getName(0), u"Project 0");
    EXPECT_EQ(h->data().getName(1), u"Project 3");
    EXPECT_EQ(h->data().getName(2), u"Project 4");
}

TEST_F(ListScreen, TrackWithoutSelectionDoesNothing)
{
    open(3);
    h->settle();
    list()->trackSelectedProject();
    EXPECT_STREQ(h->screen(), "projects_large");
    EXPECT_EQ(list()->rowCount(), 3);
}

TEST_F(ListScreen, ScrolledOutRowsDoNotAnswerOutsideTheWindow)
{
    open(40);
    h->settle();
    auto bar = h->on<ui::Scrollbar>(u"scrollbar_mcl");
    for (int i = 0; i < 5; ++i)
        bar->scroll_down();
    h->ticks(60);
    ASSERT_EQ(list()->_y(), 23 - 12 * 5);
    // Under the column headings lies row 4, scrolled out of sight: no answer.
    h->click(150, 17);
    EXPECT_EQ(list()->getNumberOfSelectedProjects(), 0);
    // Below the window the rows go on, out of sight: no answer either.
    h->click(150, 255);
    EXPECT_EQ(list()->getNumberOfSelectedProjects(), 0);
    // Inside the window the first visible row is row 5.
    h->click(150, 30);
    EXPECT_TRUE(list()->isSelected(5));
}

TEST_F(ListScreen, RowsShowTheStoreInBothForms)
{
    open(2);
    EXPECT_EQ(list()->rowField(0, 0)->text(), u"Project 0");
    EXPECT_EQ(list()->rowField(0, 1)->text(), u"10/20/2005 19 45");
    EXPECT_EQ(list()->rowField(0, 2)->text(), u"01 02 03");
    EXPECT_EQ(list()->rowField(0, 3)->text(), u"00 01 00");
    EXPECT_EQ(list()->rowField(1, 0)->_y(), 11);
    EXPECT_EQ(list()->rowField(1, 1)->_x(), 214);
}

} // namespace
} // namespace horavel::test

namespace horavel::test {
namespace {

TEST(ListNames, AnyLengthAndContentBuildsAndAnswers)
{
    const Text d(Data::div), b(Data::div_block);
    const Text longName(5000, u'W');
    AppHarness h(u"input=" + longName + d + u"10/20/2005 19 45" + d + u"0" + d + u"0" + b + d + d + u"0" + d +
                 u"0" + b + u"caf\u00E9 \u65E5" + d + u"x" + d + u"1" + d + u"2");
    h.ticks(1);
    h.settle();
    auto list = h.on<ui::ProjectList>(u"list_mcl");
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->rowField(0, 0)->text(), longName);
    EXPECT_EQ(list->rowField(1, 0)->text(), u"");
    EXPECT_EQ(list->rowField(2, 0)->text(), u"caf\u00E9 \u65E5");
    h.move(150, 23 + 12 * 1 + 6);
    EXPECT_TRUE(list->isHovered(1));
    h.frame(); // draws without trouble
    h.click(150, 23 + 12 * 2 + 6);
    EXPECT_TRUE(list->isSelected(2));
}

} // namespace
} // namespace horavel::test

namespace horavel::test {
namespace {

// Only the rows in the window have display objects; the rest keep their look. These
// scroll far down a long list and back, and check that nothing a row showed or was
// chosen for is lost or lands on another row on the way.
class LongList : public ::testing::Test {
  protected:
    static constexpr int kProjects = 5000;
    std::unique_ptr<AppHarness> h;
    std::shared_ptr<ui::ProjectList> list;
    std::shared_ptr<ui::Scrollbar> bar;

    void SetUp() override { open(kProjects); }
    void open(int projects)
    {
        h = std::make_unique<AppHarness>(startupWithProjects(projects));
        h->ticks(1);
        h->settle(400);
        list = h->on<ui::ProjectList>(u"list_mcl");
        bar = h->on<ui::Scrollbar>(u"scrollbar_mcl");
    }
    // The thumb dragged to `y` on the stage, and the list eased to rest.
    void dragThumbTo(double y)
    {
        const double grab = bar->_y() + bar->thumb()->_y() + 10;
        h->press(502, grab);
        h->move(502, y);
        h->ticks(60);
        h->release(502, y);
        h->ticks(1);
    }
    // The arrows' way, which leaves the pointer where it is.
    void scrollToIndex(int index)
    {
        while (bar->index() < index)
            bar->scroll_down();
        while (bar->index() > index)
            bar->scroll_up();
        h->ticks(60);
    }
    // The stage point of row r while the list rests at its index.
    QPointF pointOf(int r) const { return {150, 23 + 12.0 * (r - bar->index()) + 6}; }
    void pressRow(int r, bool ctrl = false)
    {
        if (ctrl)
            h->stage->keyDown({Qt::Key_Control, {}, true, false});
        h->click(pointOf(r).x(), pointOf(r).y());
        if (ctrl)
            h->stage->keyUp({Qt::Key_Control, {}, true, false});
    }
};

TEST_F(LongList, RowsFarDownShowTheirOwnProjectAndAnswerThePointer)
{
    dragThumbTo(140);
    const int top = bar->index();
    ASSERT_GT(top, 1000);
    ASSERT_EQ(list->_y(), 23 - 12.0 * top);
    EXPECT_FALSE(list->rowPanel(0, Part::LightPanel)); // the first rows have let their objects go
    for (int r : {top, top + 9, top + 18}) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(list->rowField(r, 0));
        EXPECT_EQ(list->rowField(r, 0)->text(), u"Project " + asciiText(std::to_string(r)));
        EXPECT_EQ(list->rowField(r, 0)->_y(), 12.0 * r - 1);
        EXPECT_EQ(list->rowAlpha(r, Part::LightPanel), 100);
    }
    // Hover: the row under the pointer, with its own dark panel and white texts.
    h->move(pointOf(top + 4).x(), pointOf(top + 4).y());
    h->ticks(12);
    EXPECT_TRUE(list->isHovered(top + 4));
    EXPECT_EQ(list->rowPanel(top + 4, Part::DarkPanel)->_alpha(), 100);
    EXPECT_EQ(list->rowField(top + 4, 0)->textFormat().color, 0xFFFFFFu);
    EXPECT_EQ(list->rowPanel(top + 4, Part::Colons)->tint(), QRgb(0xFFFFFF));
    for (int r : {4, top + 3, top + 5}) {
        EXPECT_FALSE(list->isHovered(r)) << r;
        EXPECT_EQ(list->rowAlpha(r, Part::DarkPanel), 0) << r;
        EXPECT_FALSE(list->rowTextWhite(r)) << r;
    }
    // Press, Ctrl-press, then delete: exactly those two projects go.
    pressRow(top + 2);
    h->ticks(12);
    pressRow(top + 7, true);
    EXPECT_EQ(list->getNumberOfSelectedProjects(), 2);
    EXPECT_TRUE(list->isSelected(top + 2));
    EXPECT_TRUE(list->isSelected(top + 7));
    EXPECT_FALSE(list->isSelected(2));
    ui::ProjectsScreen* screen = ui::ProjectsScreen::of(*list);
    ASSERT_NE(screen, nullptr);
    screen->commandChosen(MenuButton::kDelete);
    screen->deleteChosen();
    ASSERT_EQ(h->data().getNumberOfProjects(), kProjects - 2);
    EXPECT_EQ(h->data().getName(top + 1), u"Project " + asciiText(std::to_string(top + 1)));
    EXPECT_EQ(h->data().getName(top + 2), u"Project " + asciiText(std::to_string(top + 3)));
    EXPECT_EQ(h->data().getName(top + 6), u"Project " + asciiText(std::to_string(top + 8)));
}

TEST_F(LongList, DoublePressFarDownOpensThatProject)
{
    dragThumbTo(200);
    const int r = bar->index() + 11;
    pressRow(r);
    h->ticks(5);
    pressRow(r);
    EXPECT_STREQ(h->screen(), "tracking");
    EXPECT_EQ(h->data().getSelectedProject(), r);
}

TEST_F(LongList, SelectionAndHoverSurviveScrollingOutAndBack)
{
    pressRow(3);
    h->ticks(70); // the selected panel's fade is over
    const double selectedAlpha = list->rowPanel(3, Part::SelectedPanel)->_alpha();
    const double darkAlpha = list->rowPanel(3, Part::DarkPanel)->_alpha();
    ASSERT_GT(selectedAlpha, 0);
    h->move(pointOf(5).x(), pointOf(5).y());
    h->ticks(12);
    ASSERT_TRUE(list->isHovered(5));

    scrollToIndex(kProjects - ui::List::kVisibleRows);
    EXPECT_FALSE(list->rowPanel(3, Part::SelectedPanel));
    EXPECT_FALSE(list->rowPanel(5, Part::DarkPanel));
    EXPECT_EQ(list->rowAlpha(3, Part::SelectedPanel), selectedAlpha);
    EXPECT_EQ(list->rowAlpha(5, Part::DarkPanel), 100);
    EXPECT_TRUE(list->rowTextWhite(5));

    scrollToIndex(0);
    ASSERT_TRUE(list->rowPanel(3, Part::SelectedPanel));
    EXPECT_EQ(list->rowPanel(3, Part::SelectedPanel)->_alpha(), selectedAlpha);
    EXPECT_EQ(list->rowPanel(3, Part::DarkPanel)->_alpha(), darkAlpha);
    EXPECT_EQ(list->rowField(3, 0)->textFormat().color, 0x000000u);
    EXPECT_EQ(list->rowPanel(5, Part::DarkPanel)->_alpha(), 100);
    EXPECT_EQ(list->rowField(5, 2)->textFormat().color, 0xFFFFFFu);
    EXPECT_EQ(list->rowPanel(5, Part::Colons)->tint(), QRgb(0xFFFFFF));
    EXPECT_EQ(list->rowPanel(7, Part::Colons)->tint(), std::nullopt); // never hovered: untinted
}

TEST_F(LongList, APressFarAwayClearsASelectionThatHasNoObjects)
{
    pressRow(3);
    h->ticks(70);
    dragThumbTo(180);
    const int r = bar->index() + 6;
    ASSERT_FALSE(list->rowPanel(3, Part::SelectedPanel));
    pressRow(r); // without Ctrl: row 3 lets go while out of sight
    EXPECT_FALSE(list->isSelected(3));
    EXPECT_TRUE(list->isSelected(r));
    EXPECT_EQ(list->getNumberOfSelectedProjects(), 1);
    EXPECT_EQ(list->rowAlpha(3, Part::SelectedPanel), 0);
    EXPECT_EQ(list->rowAlpha(3, Part::DarkPanel), 0);
    dragThumbTo(0);
    EXPECT_EQ(list->rowPanel(3, Part::SelectedPanel)->_alpha(), 0);
    EXPECT_EQ(list->rowField(3, 0)->textFormat().color, 0x000000u);
}

TEST_F(LongList, ARowLeavingWhileItFadesKeepsItsObjectsUntilTheFadeEnds)
{
    h->move(pointOf(0).x(), pointOf(0).y());
    EXPECT_TRUE(list->isHovered(0));
    // Three notches down at once: row 0 leaves the window in a few ticks, long
    // before its 12-tick fade ends.
    h->stage->mouseWheel(pointOf(0), WheelDelta{-9, 0});
    h->ticks(6);
    ASSERT_LT(list->_y(), 23 - 12.0 * 2);
    ASSERT_TRUE(list->rowPanel(0, Part::DarkPanel));
    EXPECT_LT(list->rowPanel(0, Part::DarkPanel)->_alpha(), 100);
    h->ticks(10);
    EXPECT_FALSE(list->rowPanel(0, Part::DarkPanel));
    EXPECT_EQ(list->rowAlpha(0, Part::DarkPanel), 100); // the fade's end value is kept
}

TEST_F(LongList, DisplayObjectsStayBoundedAsTheListGrows)
{
    std::size_t children[3] = {};
    const int counts[3] = {25, 1000, kProjects};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(counts[k]);
        open(counts[k]);
        children[k] = list->children().size();
        EXPECT_LE(children[k], 8u * 22);
        dragThumbTo(230);
        const int top = bar->index();
        EXPECT_EQ(top, counts[k] - ui::List::kVisibleRows);
        EXPECT_LE(list->children().size(), 8u * 22);
        for (int r : list->boundRows()) {
            EXPECT_GE(r, top - 2);
            EXPECT_LE(r, top + ui::List::kVisibleRows + 2);
        }
        EXPECT_EQ(list->rowField(counts[k] - 1, 0)->text(),
                  u"Project " + asciiText(std::to_string(counts[k] - 1)));
    }
    EXPECT_EQ(children[1], children[2]);
}

} // namespace
} // namespace horavel::test
