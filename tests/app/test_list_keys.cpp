// The project list from the keyboard: Tab stops on it, the arrows and their kin move
// the current row, and Space presses that row exactly as the pointer presses it.
#include "AppHarness.h"
#include "screens/projects/List.h"
#include "screens/projects/MenuButton.h"
#include "screens/projects/ProjectList.h"
#include "screens/projects/Scrollbar.h"

#include <gtest/gtest.h>

#include <functional>

namespace horavel::test {
namespace {

constexpr QRgb kRing = 0x3A6EA5;

struct Outcome {
    std::vector<int> selected;
    std::vector<Text> commands;
    std::vector<std::string> sounds;
    std::string screen;
    int selectedProject = -1;
    std::vector<bool> offered; // the four command buttons

    bool operator==(const Outcome&) const = default;
};

// One step of a scenario, done either way.
struct Step {
    std::vector<int> keys; // pressed in turn by the keyboard
    bool ctrl = false;     // held for the last key, or for the pointer's press
    int row = -1;          // what the pointer presses instead; -1 for nothing
    int ticksAfter = 0;
};

struct Scenario {
    const char* name;
    int projects;
    std::vector<Step> steps;
};

void PrintTo(const Scenario& s, std::ostream* os)
{
    *os << s.name;
}

class ListFocus : public ::testing::Test {
  protected:
    std::unique_ptr<AppHarness> h;

    void open(int projects)
    {
        h = std::make_unique<AppHarness>(startupWithProjects(projects));
        h->ticks(1);
        h->settle(400);
    }
    std::shared_ptr<ui::ProjectList> list() { return h->on<ui::ProjectList>(u"list_mcl"); }
    // The long list's screen has a selectable text field before the list.
    bool tabToList()
    {
        for (int i = 0; i < 3 && h->stage->focused() != list().get(); ++i)
            h->key(Qt::Key_Tab);
        return h->stage->focused() == list().get();
    }
    std::shared_ptr<ui::Scrollbar> bar() { return h->on<ui::Scrollbar>(u"scrollbar_mcl"); }
    void keyWithCtrl(int key)
    {
        h->stage->keyDown({Qt::Key_Control, {}, true, false});
        h->key(key, {}, true);
        h->stage->keyUp({Qt::Key_Control, {}, true, false});
    }
    // The pointer's press on row r, at the list's rest position.
    void pointerPress(int r, bool ctrl)
    {
        const double top = bar() ? bar()->index() : 0;
        const double y = 23 + 12.0 * (r - top) + 6;
        if (ctrl)
            h->stage->keyDown({Qt::Key_Control, {}, true, false});
        h->click(150, y);
        if (ctrl)
            h->stage->keyUp({Qt::Key_Control, {}, true, false});
    }
    Outcome outcome()
    {
        Outcome o;
        if (auto l = list())
            for (int r = 0; r < l->rowCount(); ++r)
                if (l->isSelected(r))
                    o.selected.push_back(r);
        for (const auto& c : h->host.commands)
            o.commands.push_back(c.name + u":" + c.argument);
        // The pointer passes over rows on its way; the keyboard does not hover.
        for (const auto& s : h->sounds.started)
            if (s != "LIST_ROLL_OVER_SND")
                o.sounds.push_back(s);
        o.screen = h->screen();
        o.selectedProject = h->data().getSelectedProject();
        for (int id = 0; id < 4; ++id) {
            auto b = h->on<ui::MenuButton>(u"btn_" + asciiText(std::to_string(id)) + u"_mcl");
            o.offered.push_back(b && b->isActive());
        }
        return o;
    }
};

class ListKeys : public ListFocus, public ::testing::WithParamInterface<Scenario> {};

TEST_P(ListKeys, SpaceOnTheCurrentRowDoesWhatThePointersPressDoes)
{
    const Scenario& s = GetParam();
    open(s.projects);
    h->key(Qt::Key_Tab);
    ASSERT_TRUE(tabToList()) << "Tab does not stop on the list";
    for (const Step& step : s.steps) {
        for (std::size_t i = 0; i < step.keys.size(); ++i) {
            if (step.ctrl && i + 1 == step.keys.size())
                keyWithCtrl(step.keys[i]);
            else
                h->key(step.keys[i]);
        }
        h->ticks(step.ticksAfter);
    }
    const Outcome keyed = outcome();

    open(s.projects);
    EXPECT_NE(keyed, outcome()) << "the keys changed nothing";
    for (const Step& step : s.steps) {
        if (step.row >= 0)
            pointerPress(step.row, step.ctrl);
        h->ticks(step.ticksAfter);
    }
    const Outcome pointed = outcome();
    EXPECT_EQ(keyed, pointed);
}

const int Down = Qt::Key_Down, Up = Qt::Key_Up, Space = Qt::Key_Space, End = Qt::Key_End, Home = Qt::Key_Home,
          PageDown = Qt::Key_PageDown, PageUp = Qt::Key_PageUp;

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ListKeys,
    ::testing::Values(
        Scenario{"SelectTheThirdRow", 5, {{{Down, Down, Space}, false, 2, 20}}},
        Scenario{"UpStopsAtTheFirstRow", 5, {{{Down, Up, Up, Up, Space}, false, 0, 20}}},
        Scenario{"DownStopsAtTheLastRow", 3, {{{Down, Down, Down, Down, Space}, false, 2, 20}}},
        Scenario{"MoveTheSelection", 5, {{{Space}, false, 0, 12}, {{Down, Down, Down, Space}, false, 3, 20}}},
        Scenario{"CtrlSpaceAddsARow", 5, {{{Space}, false, 0, 12}, {{Down, Down, Space}, true, 2, 20}}},
        Scenario{"SpaceAgainTogglesOff", 5, {{{Down, Space}, false, 1, 20}, {{Space}, false, 1, 20}}},
        Scenario{"DoubleSpaceOpens", 5, {{{Down, Space}, false, 1, 5}, {{Space}, false, 1, 30}}},
        Scenario{"EndThenHomeInALongList", 40, {{{End}, false, -1, 60}, {{Home, Space}, false, 0, 60}}},
        Scenario{"PagesInALongList", 40, {{{PageDown, PageUp, Down, Space}, false, 1, 60}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ListFocus, TheListScrollsToTheCurrentRowAndTheRingMarksIt)
{
    open(40);
    ASSERT_TRUE(tabToList());
    h->key(Qt::Key_End);
    h->ticks(60);
    // The last row is the window's last.
    EXPECT_EQ(bar()->index(), 40 - ui::List::kVisibleRows);
    EXPECT_DOUBLE_EQ(list()->_y(), 23 - 12.0 * bar()->index());
    const QImage frame = h->frame();
    const double lastTop = 23 + 12.0 * (ui::List::kVisibleRows - 1) + 1;
    // Inside the row's panel, at its left edge and its top: the ring; the row above and
    // the first row shown carry none.
    EXPECT_EQ(frame.pixel(150, static_cast<int>(lastTop)) & 0xFFFFFF, kRing);
    EXPECT_EQ(frame.pixel(static_cast<int>(ui::ProjectList::kStageX), static_cast<int>(lastTop) + 5) &
                  0xFFFFFF,
              kRing);
    EXPECT_NE(frame.pixel(150, static_cast<int>(lastTop) - 12) & 0xFFFFFF, kRing);
    EXPECT_NE(frame.pixel(150, 24) & 0xFFFFFF, kRing);
    h->key(Qt::Key_Home);
    h->ticks(60);
    EXPECT_EQ(bar()->index(), 0);
    const QImage top = h->frame();
    EXPECT_EQ(top.pixel(150, 24) & 0xFFFFFF, kRing);
    EXPECT_NE(top.pixel(150, static_cast<int>(lastTop)) & 0xFFFFFF, kRing);
}

TEST_F(ListFocus, TheRingFollowsTheRowInFramesDrawnOnlyWhereThingsChanged)
{
    open(5);
    QImage kept = h->frame();
    ASSERT_TRUE(tabToList());
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_End}) {
        h->key(key);
        ASSERT_TRUE(h->stage->needsRender()) << "moving the ring asked for no frame";
        h->stage->renderChangesInto(kept);
        EXPECT_EQ(differingPixels(kept, h->frame()), 0) << key;
    }
    EXPECT_EQ(kept.pixel(150, 23 + 12 * 4 + 1) & 0xFFFFFF, kRing);
}

TEST_F(ListFocus, NoStopWhileTheListIsBlockedOrEmpty)
{
    // Still revealing: Tab finds nothing on the list.
    h = std::make_unique<AppHarness>(startupWithProjects(5));
    h->ticks(3);
    EXPECT_FALSE(tabToList());
    // Empty: nothing to stop on.
    open(0);
    EXPECT_FALSE(tabToList());
    // A popup blocks it: the keys move nothing and its ring goes.
    open(5);
    ASSERT_TRUE(tabToList());
    h->key(Qt::Key_Space);
    h->ticks(20);
    ASSERT_TRUE(list()->isSelected(0));
    h->key(Qt::Key_Delete); // the shortcut opens the delete popup
    h->ticks(20);
    ASSERT_TRUE(list()->isBlocked());
    EXPECT_TRUE(list()->focusRingArea().isEmpty());
    h->key(Qt::Key_Down);
    h->key(Qt::Key_Space);
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_TRUE(list()->isSelected(0));
    EXPECT_FALSE(list()->isSelected(1));
}

TEST_F(ListFocus, APointerPressMovesTheCurrentRow)
{
    open(5);
    pointerPress(3, false);
    h->ticks(20);
    ASSERT_TRUE(tabToList());
    EXPECT_EQ(list()->currentRow(), 3);
    h->key(Qt::Key_Down);
    h->key(Qt::Key_Space);
    EXPECT_TRUE(list()->isSelected(4));
    EXPECT_FALSE(list()->isSelected(3));
}

} // namespace
} // namespace horavel::test
