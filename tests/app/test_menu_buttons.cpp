/*
 * Drives the four menu buttons through a whole application, with a simulated pointer and a clock
 * advanced tick by tick. Each test builds its harness with open(), usually lets the opening reveal
 * finish with settle(), then moves or clicks at a button's stage point. Results are read from the
 * opacity of the button's picture layers, the recorded sounds and the commands sent to the host.
 * Tick counts are exact because fades and delayed actions are checked at their boundaries.
 */
#include "AppHarness.h"
#include "screens/projects/MenuButton.h"
#include "screens/projects/Popup.h"
#include "screens/projects/ProjectList.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

using ui::MenuButton;

class MenuButtons : public ::testing::Test {
  protected:
    std::unique_ptr<AppHarness> h;
    // Runs a single tick, so the reveal is still under way on return and the buttons are inactive
    // until the test calls settle().
    void open(int projects)
    {
        h = std::make_unique<AppHarness>(startupWithProjects(projects));
        h->ticks(1);
    }
    std::shared_ptr<MenuButton> button(int id)
    {
        return h->on<MenuButton>(u"btn_" + asciiText(std::to_string(id)) + u"_mcl");
    }
    std::shared_ptr<Clip> part(int id, const char16_t* name) { return button(id)->child<Clip>(name); }
    // A point on each button's hit area, on the stage.
    QPointF on(int id)
    {
        // Indexed by id, which must be 0 to 3; button 2, for example, is pressed at (40, 130 + 20)
        // = (40, 150).
        const double ys[] = {12, 74, 130, 189};
        return {40, ys[id] + 20};
    }
};

TEST_F(MenuButtons, InvisibleUntilTheRevealEndsThenFadeInOver24Ticks)
{
    open(3);
    for (int id = 0; id < 4; ++id) {
        EXPECT_EQ(part(id, u"active_mcl")->_alpha(), 0);
        EXPECT_FALSE(button(id)->isActive());
    }
    h->settle();
    EXPECT_TRUE(button(0)->isActive());
    EXPECT_LT(part(0, u"active_mcl")->_alpha(), 100);
    h->ticks(24);
    EXPECT_DOUBLE_EQ(part(0, u"active_mcl")->_alpha(), 100);
    EXPECT_DOUBLE_EQ(part(3, u"active_mcl")->_alpha(), 100);
    EXPECT_EQ(part(1, u"active_mcl")->_alpha(), 0);
}

TEST_F(MenuButtons, HoverSetsTheFaceAndFadesTheLitPicture)
{
    open(3);
    h->settle();
    h->ticks(2); // the face is still fading in
    h->move(on(0).x(), on(0).y());
    // Hovering completes the face at once: only 2 of the 24 fade-in ticks have passed, yet it is
    // already at 100.
    EXPECT_EQ(part(0, u"active_mcl")->_alpha(), 100);
    EXPECT_EQ(h->sounds.count("BUTTON_ROLL_OVER_SND"), 1);
    h->ticks(12);
    EXPECT_DOUBLE_EQ(part(0, u"hovered_mcl")->_alpha(), 100);
    h->move(300, 250);
    h->ticks(12);
    EXPECT_DOUBLE_EQ(part(0, u"hovered_mcl")->_alpha(), 0);
}

TEST_F(MenuButtons, InactiveButtonIsSilentAndDeaf)
{
    open(3);
    h->settle();
    h->move(on(1).x(), on(1).y());
    h->click(on(1).x(), on(1).y());
    EXPECT_EQ(h->sounds.count("BUTTON_ROLL_OVER_SND"), 0);
    EXPECT_EQ(h->sounds.count("MENU_BUTTON_PRESS_SND"), 0);
}

TEST_F(MenuButtons, NewTaskBlocksTheScreenAfter14TicksAndOpensThePopup)
{
    open(3);
    h->settle();
    h->ticks(24);
    h->click(on(0).x(), on(0).y());
    EXPECT_EQ(h->sounds.count("MENU_BUTTON_PRESS_SND"), 1);
    EXPECT_EQ(part(0, u"pressed_mcl")->_alpha(), 100);
    auto popup = h->on<ui::Popup>(u"popup_new_task_mcl");
    // Tick 13 and tick 14 are checked apart to pin the delay: the popup must not show one tick
    // early.
    h->ticks(13);
    EXPECT_FALSE(popup->_visible());
    h->ticks(1);
    EXPECT_TRUE(popup->_visible());
    EXPECT_EQ(part(0, u"pressed_mcl")->_alpha(), 0);
    for (int id = 0; id < 4; ++id)
        EXPECT_TRUE(button(id)->isBlocked()) << id;
    EXPECT_TRUE(h->on<ui::ProjectList>(u"list_mcl")->isBlocked());
    EXPECT_EQ(part(3, u"active_mcl")->_alpha(), 100); // blocked buttons still show their command
    // The hover highlight of New Task fades out.
    h->ticks(12);
    EXPECT_DOUBLE_EQ(part(0, u"hovered_mcl")->_alpha(), 0);
}

TEST_F(MenuButtons, ExportSendsTheCsvAndASecondPressExportsAgain)
{
    open(2);
    h->settle();
    h->ticks(24);
    h->click(on(3).x(), on(3).y());
    h->ticks(5);
    h->click(on(3).x(), on(3).y());
    // 5 + 9 = 14 ticks since the first press but only 9 since the second, so exactly one export
    // has gone out; 5 more ticks bring the second.
    h->ticks(9);
    ASSERT_EQ(h->host.commands.size(), 1u);
    // The 43 characters are 11 + 1 + 18 + 1 + 10 + 1 for three quoted fields with their commas,
    // plus the fourth field's opening quote.
    EXPECT_EQ(h->host.commands[0].name, u"export");
    EXPECT_EQ(h->host.commands[0].argument.substr(0, 43),
              u"\"Project 0\",\"10/20/2005 19:45\",\"01:02:03\",\"");
    h->ticks(5);
    EXPECT_EQ(h->host.commands.size(), 2u);
    EXPECT_EQ(h->flushes(), 0); // export saves nothing
}

TEST_F(MenuButtons, DeactivatingClearsHighlightsAtOnce)
{
    open(3);
    h->settle();
    auto b = button(3);
    h->move(on(3).x(), on(3).y());
    h->ticks(12);
    b->deactivate();
    // No tick runs between deactivate() and these checks, so the highlights must drop immediately,
    // while the face takes 24 ticks to fade.
    EXPECT_EQ(part(3, u"hovered_mcl")->_alpha(), 0);
    EXPECT_EQ(part(3, u"pressed_mcl")->_alpha(), 0);
    h->ticks(24);
    EXPECT_DOUBLE_EQ(part(3, u"active_mcl")->_alpha(), 0);
    b->deactivate(); // a second time: nothing
    EXPECT_FALSE(b->isActive());
}

} // namespace
} // namespace horavel::test
