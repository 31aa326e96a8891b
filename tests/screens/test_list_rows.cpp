// The scrolling project list on its own: rows whose projects the store no longer holds.
// Deleting the selected projects leaves the list's rows as they were until the screen
// rebuilds it; rows that had no display objects then cannot get any, and the pointer
// reaching one of them must change nothing.
#include "ScreenHarness.h"
#include "audio/Pcm.h"
#include "screens/projects/List.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace horavel::test {
namespace {

using ui::List;
using Part = ui::ProjectList::RowPart;

constexpr int kProjects = 25;
constexpr int kLastIndex = kProjects - List::kVisibleRows; // the list scrolled to its end

class StaleRows : public ::testing::Test {
  protected:
    ScreenHarness h{startupWithProjects(kProjects)};
    std::shared_ptr<List> list;

    void SetUp() override
    {
        for (const char* band : {"LIGHT_PANEL_MCL", "DARK_PANEL_MCL", "SELECTED_PANEL_MCL", "COLONS_MCL"}) {
            auto def = std::make_shared<SymbolDef>(band);
            def->frame(1).place.push_back(placement(1, solidPicture(399, 11, 0xFF808080), {}, 0, 1));
            h.define(def);
        }
        h.library->addSound("LIST_ROLL_OVER_SND", std::make_shared<Pcm>());
        h.define<List>(std::make_shared<SymbolDef>("LIST_MCL"));
        list = h.place<List>("LIST_MCL", u"list_mcl", List::kStageX, List::kStageY);
        ASSERT_TRUE(list);
        list->init();
        h.ticks(80);     // the whole reveal
        list->unblock(); // what the screen does at the end of the reveal
    }
    void scrollTo(int index)
    {
        list->scrollTo(List::kTopY - List::kRowHeight * index);
        h.ticks(80); // every fade on a row leaving the window is over
    }
    // The stage point in the middle of row r's name, the list standing where it is.
    QPointF pointOf(int r) const { return {150, list->_y() + List::kRowHeight * r + 6}; }
    void ctrlPress(int r)
    {
        h.stage->keyDown({Qt::Key_Control, {}, true, false});
        h.click(pointOf(r).x(), pointOf(r).y());
        h.stage->keyUp({Qt::Key_Control, {}, true, false});
    }
    // A press without a move first: only the press handler sees the row.
    void pressOnly(int r)
    {
        h.stage->mouseDown(pointOf(r));
        h.stage->mouseUp(pointOf(r));
    }
    bool bound(int r) const
    {
        const auto rows = list->boundRows();
        return std::find(rows.begin(), rows.end(), r) != rows.end();
    }
    // Deletes the first four projects as the delete popup does, then scrolls to the end,
    // where the last four rows now have no project behind them.
    void deleteFirstFourAndScrollToTheEnd()
    {
        for (int r = 0; r < 4; ++r)
            ctrlPress(r);
        ASSERT_EQ(list->getNumberOfSelectedProjects(), 4);
        // The rows stay; their projects go, the last first so the others stay put.
        const std::vector<int> chosen = list->takeSelection();
        for (auto r = chosen.rbegin(); r != chosen.rend(); ++r)
            h.data().deleteProject(*r);
        ASSERT_EQ(h.data().getNumberOfProjects(), kProjects - 4);
        ASSERT_EQ(list->rowCount(), kProjects); // until the screen rebuilds the list
        scrollTo(kLastIndex);
        ASSERT_FALSE(bound(kProjects - 2));
    }
};

TEST_F(StaleRows, HoverOverARowWithoutProjectLightsNothing)
{
    deleteFirstFourAndScrollToTheEnd();
    const int soundsBefore = h.sounds.count("LIST_ROLL_OVER_SND");
    const int r = kProjects - 2;
    h.move(pointOf(r).x(), pointOf(r).y());
    h.ticks(12);
    EXPECT_FALSE(list->isHovered(r));
    EXPECT_EQ(list->rowAlpha(r, Part::DarkPanel), 0);
    EXPECT_FALSE(list->rowTextWhite(r));
    EXPECT_EQ(h.sounds.count("LIST_ROLL_OVER_SND"), soundsBefore);
    // A row that still has its project lights up as ever.
    h.move(pointOf(r - 8).x(), pointOf(r - 8).y());
    EXPECT_TRUE(list->isHovered(r - 8));
    EXPECT_EQ(h.sounds.count("LIST_ROLL_OVER_SND"), soundsBefore + 1);
}

TEST_F(StaleRows, PressOnARowWithoutProjectSelectsNothing)
{
    deleteFirstFourAndScrollToTheEnd();
    const int r = kProjects - 2;
    pressOnly(r);
    h.ticks(12);
    EXPECT_FALSE(list->isSelected(r));
    EXPECT_EQ(list->getNumberOfSelectedProjects(), 0);
    EXPECT_EQ(list->rowAlpha(r, Part::SelectedPanel), 0);
    EXPECT_FALSE(bound(r));
    // Nor does a second press open anything.
    const int opened = h.data().getSelectedProject();
    pressOnly(r);
    EXPECT_EQ(list->getNumberOfSelectedProjects(), 0);
    EXPECT_EQ(h.data().getSelectedProject(), opened);
}

TEST_F(StaleRows, PressOnASelectedRowWithoutProjectLetsItGo)
{
    // The last row is selected, then scrolled out of the window, which takes its
    // objects; meanwhile the store loses projects, the last one's among them.
    scrollTo(kLastIndex);
    const int r = kProjects - 1;
    pressOnly(r);
    ASSERT_TRUE(list->isSelected(r));
    h.ticks(70); // the selection fade is over
    scrollTo(0);
    ASSERT_FALSE(bound(r));
    for (int k = 0; k < 4; ++k)
        h.data().deleteProject(0);
    scrollTo(kLastIndex);
    ASSERT_FALSE(bound(r));
    pressOnly(r);
    h.ticks(12);
    EXPECT_FALSE(list->isSelected(r));
    EXPECT_EQ(list->getNumberOfSelectedProjects(), 0);
    EXPECT_EQ(list->rowAlpha(r, Part::SelectedPanel), 0);
    EXPECT_EQ(list->rowAlpha(r, Part::DarkPanel), 0);
    EXPECT_FALSE(list->rowTextWhite(r));
}

} // namespace
} // namespace horavel::test
