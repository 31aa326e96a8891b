// The project list's model on its own, without a stage: what a pointer move, a press,
// a key or a tick changes among the rows.
#include "screens/projects/ProjectListModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace horavel::test {
namespace {

using ui::ProjectListModel;
using Change = ProjectListModel::Change;
using RowChange = ProjectListModel::RowChange;
using Move = ProjectListModel::Move;

ProjectListModel withRows(int rows)
{
    ProjectListModel model;
    model.reset(rows);
    model.setBlocked(false);
    return model;
}

TEST(ProjectListModel, HighlightFollowsThePointerButStaysOnSelectedRows)
{
    ProjectListModel model = withRows(6);
    EXPECT_EQ(model.pointerAt(2), (std::vector<RowChange>{{2, Change::Hovered}}));
    EXPECT_EQ(model.pointerAt(2), std::vector<RowChange>{}); // already hovered
    EXPECT_EQ(model.pointerAt(4), (std::vector<RowChange>{{2, Change::Unhovered}, {4, Change::Hovered}}));
    // A pressed row stays hovered and selected when the pointer leaves it.
    ASSERT_EQ(model.press(4, false).changes, (std::vector<RowChange>{{4, Change::Selected}}));
    EXPECT_EQ(model.pointerAt(1), (std::vector<RowChange>{{1, Change::Hovered}}));
    EXPECT_TRUE(model.isHovered(4));
    EXPECT_TRUE(model.isSelected(4));
    // A selected row does not take the highlight again, and off the rows nothing does.
    EXPECT_EQ(model.pointerAt(4), (std::vector<RowChange>{{1, Change::Unhovered}}));
    EXPECT_EQ(model.pointerAt(-1), std::vector<RowChange>{});
}

TEST(ProjectListModel, PressesSelectAndLetGoAsCtrlSays)
{
    struct Step {
        int row;
        bool ctrl;
        std::vector<int> selectedAfter;
    };
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a press selects one row", {{3, false, {3}}}},
        {"a press elsewhere moves the selection", {{3, false, {3}}, {1, false, {1}}}},
        {"Ctrl adds rows", {{3, false, {3}}, {1, true, {1, 3}}, {5, true, {1, 3, 5}}}},
        {"Ctrl on a selected row lets only it go", {{3, false, {3}}, {1, true, {1, 3}}, {3, true, {1}}}},
        {"a plain press on one of several keeps only the pressed row's toggle",
         {{3, false, {3}}, {1, true, {1, 3}}, {3, false, {}}}},
        {"a press off the rows changes nothing", {{3, false, {3}}, {9, false, {3}}, {-1, false, {3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectListModel model = withRows(6);
        for (const Step& step : c.steps) {
            model.press(step.row, step.ctrl);
            // Let any double press lapse so that each step is a single press.
            for (int t = 0; t <= ProjectListModel::kDoublePressTicks; ++t)
                model.tick();
            EXPECT_EQ(std::vector<int>(model.selected().begin(), model.selected().end()), step.selectedAfter);
            EXPECT_EQ(model.selectedCount(), static_cast<int>(step.selectedAfter.size()));
        }
    }
}

TEST(ProjectListModel, ChangesComeInRowOrder)
{
    ProjectListModel model = withRows(8);
    model.press(6, false);
    model.press(2, true);
    for (int t = 0; t <= ProjectListModel::kDoublePressTicks; ++t)
        model.tick();
    model.pointerAt(4);
    // Row 4 is hovered; rows 2 and 6 are selected. A plain press on row 4 visits them in order.
    EXPECT_EQ(
        model.press(4, false).changes,
        (std::vector<RowChange>{{2, Change::Unselected}, {4, Change::Selected}, {6, Change::Unselected}}));
}

TEST(ProjectListModel, SecondPressOpensOnlyWithinTheDoublePressTicks)
{
    const struct Case {
        int ticksBetween;
        bool opens;
    } cases[] = {{0, true},
                 {ProjectListModel::kDoublePressTicks, true},
                 {ProjectListModel::kDoublePressTicks + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticksBetween);
        ProjectListModel model = withRows(4);
        model.press(2, false);
        for (int t = 0; t < c.ticksBetween; ++t)
            model.tick();
        const ProjectListModel::Press second = model.press(2, false);
        EXPECT_EQ(second.opened.has_value(), c.opens);
        if (c.opens) {
            EXPECT_EQ(*second.opened, 2);
            EXPECT_TRUE(second.changes.empty());
            EXPECT_TRUE(model.isSelected(2)); // opening leaves the selection to the screen
        } else {
            EXPECT_FALSE(model.isSelected(2)); // a late second press toggles the row off
        }
    }
}

TEST(ProjectListModel, DoublePressNeedsTheOnlySelectedRow)
{
    ProjectListModel model = withRows(4);
    model.press(0, false);
    model.press(2, true); // two rows selected now, row 2 pressed last
    EXPECT_FALSE(model.press(2, false).opened);
    // Another row's second press is a first press.
    ProjectListModel other = withRows(4);
    other.press(0, false);
    EXPECT_FALSE(other.press(1, false).opened);
    EXPECT_TRUE(other.isSelected(1));
}

TEST(ProjectListModel, RowsWithoutAProjectTakeNoHighlightOrSelection)
{
    ProjectListModel model = withRows(6);
    model.press(5, false);
    model.setProjects(4); // the store lost two projects; the rows stay until rebuilt
    EXPECT_TRUE(model.pointerAt(4).empty());
    EXPECT_FALSE(model.isHovered(4));
    for (int t = 0; t <= ProjectListModel::kDoublePressTicks; ++t)
        model.tick();
    // Row 5 was selected before its project went: a press on it lets it go.
    EXPECT_EQ(model.press(5, false).changes, (std::vector<RowChange>{{5, Change::Unselected}}));
    EXPECT_TRUE(model.press(4, false).changes.empty());
    EXPECT_EQ(model.selectedCount(), 0);
}

TEST(ProjectListModel, TakingTheSelectionLeavesNoneSelectedAndHoverAsItWas)
{
    ProjectListModel model = withRows(6);
    model.pointerAt(3);
    model.press(3, false);
    model.press(1, true);
    EXPECT_EQ(model.takeSelected(), (std::vector<int>{1, 3}));
    EXPECT_EQ(model.selectedCount(), 0);
    EXPECT_EQ(model.firstSelected(), -1);
    EXPECT_TRUE(model.isHovered(3));
}

TEST(ProjectListModel, KeysMoveTheCurrentRowWithinTheRows)
{
    const struct Case {
        int from;
        Move move;
        int to;
    } cases[] = {{0, Move::Up, 0},     {0, Move::Down, 1}, {5, Move::PageDown, 9}, {8, Move::PageUp, 4},
                 {3, Move::PageUp, 0}, {7, Move::Home, 0}, {2, Move::End, 9},      {9, Move::Down, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " move " << static_cast<int>(c.move));
        ProjectListModel model = withRows(10);
        model.press(c.from, false); // a press makes the row current
        EXPECT_EQ(model.move(c.move, 4), c.to);
        EXPECT_EQ(model.currentRow(), c.to);
    }
    ProjectListModel fresh = withRows(10);
    EXPECT_EQ(fresh.currentRow(), 0); // none moved to yet: the first
}

TEST(ProjectListModel, ResetForgetsEverything)
{
    ProjectListModel model = withRows(5);
    model.press(2, false);
    model.pointerAt(4);
    model.move(Move::End, 1);
    model.revealed();
    model.reset(3);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.selectedCount(), 0);
    EXPECT_FALSE(model.isHovered(4));
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(model.revealIndex(), 0);
    EXPECT_FALSE(model.doublePressArmed());
    EXPECT_TRUE(model.isBlocked());
    EXPECT_TRUE(model.hasProject(2));
    EXPECT_FALSE(model.hasProject(3));
}

} // namespace
} // namespace horavel::test
