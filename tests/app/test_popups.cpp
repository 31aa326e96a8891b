#include "AppHarness.h"
#include "FakeDataHost.h"
#include "SimpleButton.h"
#include "StartupVariables.h"
#include "screens/projects/MenuButton.h"
#include "screens/projects/Popup.h"
#include "screens/projects/PopupDelete.h"
#include "screens/projects/PopupNewTask.h"
#include "screens/projects/ProjectList.h"
#include "screens/projects/Scrollbar.h"

#include <gtest/gtest.h>

#include <functional>

namespace horavel::test {
namespace {

class Popups : public ::testing::Test {
  protected:
    std::unique_ptr<AppHarness> h;
    void open(int projects)
    {
        h = std::make_unique<AppHarness>(startupWithProjects(projects));
        h->ticks(1);
        h->settle();
        h->ticks(24);
    }
    std::shared_ptr<ui::ProjectList> list() { return h->on<ui::ProjectList>(u"list_mcl"); }
    std::shared_ptr<ui::PopupNewTask> newTask() { return h->on<ui::PopupNewTask>(u"popup_new_task_mcl"); }
    std::shared_ptr<ui::PopupDelete> remove() { return h->on<ui::PopupDelete>(u"popup_delete_mcl"); }
    void pressCommand(int id)
    {
        const double ys[] = {12, 74, 130, 189};
        h->click(40, ys[id] + 20);
        h->ticks(14);
    }
    void pressPopupButton(int j)
    {
        h->click(j == 1 ? 164 : 351, 189);
        h->ticks(14);
    }
    void selectRows(std::initializer_list<int> rows)
    {
        bool first = true;
        for (int r : rows) {
            if (!first)
                h->stage->keyDown({Qt::Key_Control, {}, true, false});
            h->click(150, 23 + 12 * r + 6);
            if (!first)
                h->stage->keyUp({Qt::Key_Control, {}, true, false});
            first = false;
            h->ticks(12);
        }
    }
    // What the next start reads from the last save, in a store of its own.
    FakeDataHost nextStart;
    Data reloaded() { return *Data::create(decodeStartupVariables(h->lastFlush()).at(u"input"), nextStart); }
};

TEST_F(Popups, NewTaskFocusesItsFieldAndCreateAddsTheTypedName)
{
    open(5);
    pressCommand(0);
    ASSERT_TRUE(newTask()->_visible());
    EXPECT_EQ(h->stage->focusedField(), newTask()->nameField().get());
    h->type(u"Write the report");
    pressPopupButton(1);
    EXPECT_EQ(h->data().getNumberOfProjects(), 6);
    EXPECT_EQ(h->data().getName(5), u"Write the report");
    EXPECT_EQ(h->data().getStarted(5), u"12/16/2026 09 30");
    EXPECT_EQ(h->flushes(), 1);
    EXPECT_STREQ(h->screen(), "projects_large");
    EXPECT_FALSE(newTask()->_visible());
    EXPECT_EQ(newTask()->nameField()->text(), u"");
    EXPECT_EQ(list()->rowCount(), 6);
    h->settle();
    EXPECT_EQ(list()->rowField(5, 0)->text(), u"Write the report");
}

// Every command of the projects screens from the keyboard: Ctrl+N, Alt+C and Alt+A in
// the New Task popup, Delete, Tab and Space in the delete popup, Ctrl+E and Ctrl+O. Each
// acts on the tick a press of its button would, with the button's sound, and leaves the
// same commands and saves; a key whose button is not offered, or that the name field
// takes, does nothing else.
TEST_F(Popups, KeysReachEveryCommandAsThePointerDoes)
{
    struct Run {
        std::vector<Text> commands;
        std::vector<std::string> pressSounds;
        std::string screen;
        std::vector<Text> names;
    };
    auto press = [&](bool keys, int key, bool ctrl, bool alt, const std::function<void()>& pointer) {
        if (keys) {
            h->stage->keyDown({key, {}, ctrl, false, false, alt});
            h->stage->keyUp({key, {}, ctrl, false, false, alt});
            h->ticks(14);
        } else {
            pointer();
        }
    };
    auto run = [&](bool keys) {
        open(5);
        if (keys) {
            // Continue is not offered while nothing is selected.
            h->stage->keyDown({Qt::Key_O, {}, true, false});
            h->ticks(30);
            EXPECT_TRUE(h->host.commands.empty());
        }
        press(keys, Qt::Key_N, true, false, [&] { pressCommand(0); });
        EXPECT_TRUE(newTask()->_visible());
        h->type(u"Keyboards");
        if (keys) {
            // The field takes Delete as editing: the popup stays, nothing else opens.
            h->key(Qt::Key_End);
            h->key(Qt::Key_Backspace);
            h->key(Qt::Key_Left);
            h->key(Qt::Key_Delete);
            EXPECT_EQ(newTask()->nameField()->text(), u"Keyboar");
            EXPECT_FALSE(remove()->_visible());
            h->type(u"d");
        } else {
            for (int i = 0; i < 2; ++i)
                h->key(Qt::Key_Backspace);
            h->type(u"d");
        }
        press(keys, Qt::Key_C, false, true, [&] { pressPopupButton(1); });
        h->settle();
        // Cancelled, a second New Task leaves nothing behind.
        press(keys, Qt::Key_N, true, false, [&] { pressCommand(0); });
        press(keys, Qt::Key_A, false, true, [&] { pressPopupButton(2); });
        h->settle();
        EXPECT_FALSE(newTask()->_visible());
        selectRows({1});
        press(keys, Qt::Key_Delete, false, false, [&] { pressCommand(2); });
        EXPECT_TRUE(remove()->_visible());
        if (keys) {
            auto confirm = remove()->child<SimpleButton>(u"hit_1_btn");
            for (int tabs = 0; tabs < 10 && h->stage->focused() != confirm.get(); ++tabs)
                h->key(Qt::Key_Tab);
            EXPECT_EQ(h->stage->focused(), confirm.get());
            h->key(Qt::Key_Space, u" ");
            h->ticks(14);
        } else {
            pressPopupButton(1);
        }
        h->settle();
        press(keys, Qt::Key_E, true, false, [&] { pressCommand(3); });
        selectRows({0});
        press(keys, Qt::Key_O, true, false, [&] { pressCommand(1); });
        h->ticks(30);
        Run r;
        for (const auto& c : h->host.commands)
            r.commands.push_back(c.name + u"=" + c.argument);
        for (const auto& sound : h->sounds.started)
            if (sound.find("ROLL_OVER") == std::string::npos)
                r.pressSounds.push_back(sound);
        r.screen = h->screen();
        for (int j = 0; j < h->data().getNumberOfProjects(); ++j)
            r.names.push_back(h->data().getName(j));
        return r;
    };
    const Run pointer = run(false);
    const Run keys = run(true);
    EXPECT_EQ(pointer.screen, "tracking");
    EXPECT_EQ(pointer.names.size(), 5u); // one made, one deleted
    EXPECT_EQ(pointer.names.back(), u"Keyboard");
    EXPECT_EQ(keys.commands, pointer.commands);
    EXPECT_EQ(keys.pressSounds, pointer.pressSounds);
    EXPECT_EQ(keys.screen, pointer.screen);
    EXPECT_EQ(keys.names, pointer.names);
}

// A zero character would end the 8-bit texts the saves and the export travel in, and
// cut off every project after it: a pasted one never reaches a name.
TEST_F(Popups, APastedZeroCharacterNeverReachesAName)
{
    open(2);
    pressCommand(0);
    h->clipboard.content = Text(u"Before\0After", 12);
    h->key(Qt::Key_V, {}, true);
    pressPopupButton(1);
    ASSERT_EQ(h->data().getNumberOfProjects(), 3);
    EXPECT_EQ(h->data().getName(2), u"BeforeAfter");
    EXPECT_NE(h->lastFlush().find(u"BeforeAfter"), Text::npos);
    const Text csv = h->data().csvText();
    EXPECT_EQ(csv.find(u'\0'), Text::npos);
    EXPECT_NE(csv.find(u"BeforeAfter"), Text::npos);
}

TEST_F(Popups, CreateWithAnEmptyFieldMakesAnEmptyName)
{
    open(0);
    pressCommand(0);
    pressPopupButton(1);
    ASSERT_EQ(h->data().getNumberOfProjects(), 1);
    EXPECT_EQ(h->data().getName(0), u"");
    EXPECT_EQ(list()->rowCount(), 1);
}

TEST_F(Popups, TheTwentiethProjectMovesToTheScrollingLayout)
{
    open(19);
    pressCommand(0);
    h->type(u"Twenty");
    pressPopupButton(1);
    EXPECT_STREQ(h->screen(), "projects");
    EXPECT_EQ(h->flushes(), 1);
    EXPECT_EQ(reloaded().getNumberOfProjects(), 20);
    ASSERT_TRUE(h->on<ui::Scrollbar>(u"scrollbar_mcl"));
    EXPECT_EQ(h->on<ui::Scrollbar>(u"scrollbar_mcl")->thumbHeight(), 208);
    EXPECT_EQ(list()->rowCount(), 20);
    EXPECT_FALSE(newTask()->_visible()); // a fresh, hidden popup on the new screen
}

TEST_F(Popups, CreateOnTheScrollingLayoutRebuildsInPlace)
{
    open(20);
    pressCommand(0);
    pressPopupButton(1);
    EXPECT_STREQ(h->screen(), "projects");
    EXPECT_EQ(list()->rowCount(), 21);
    EXPECT_EQ(h->on<ui::Scrollbar>(u"scrollbar_mcl")->thumbHeight(), 198);
}

TEST_F(Popups, DeleteDownToNineteenMovesToTheLargeLayout)
{
    open(22);
    selectRows({0, 5, 18});
    pressCommand(2);
    ASSERT_TRUE(remove()->_visible());
    pressPopupButton(1);
    EXPECT_STREQ(h->screen(), "projects_large");
    const Data saved = reloaded();
    EXPECT_EQ(saved.getNumberOfProjects(), 19);
    EXPECT_EQ(saved.getName(0), u"Project 1");
    EXPECT_EQ(saved.getName(17), u"Project 20");
    EXPECT_EQ(saved.getName(18), u"Project 21");
}

TEST_F(Popups, DeleteFromThirtyRebuildsWithANewThumb)
{
    open(30);
    selectRows({1, 2, 3});
    pressCommand(2);
    pressPopupButton(1);
    EXPECT_STREQ(h->screen(), "projects");
    EXPECT_EQ(list()->rowCount(), 27);
    EXPECT_EQ(h->on<ui::Scrollbar>(u"scrollbar_mcl")->thumbHeight(), 154);
    EXPECT_EQ(h->on<ui::Scrollbar>(u"scrollbar_mcl")->index(), 0);
}

TEST_F(Popups, DeletingEverythingLeavesOnlyNewTask)
{
    open(3);
    selectRows({0, 1, 2});
    pressCommand(2);
    pressPopupButton(1);
    EXPECT_EQ(h->data().getNumberOfProjects(), 0);
    EXPECT_EQ(h->lastFlush(), u"input=");
    h->ticks(30);
    EXPECT_TRUE(h->on<ui::MenuButton>(u"btn_0_mcl")->isActive());
    EXPECT_FALSE(h->on<ui::MenuButton>(u"btn_3_mcl")->isActive());
}

// Another version of the list joined while the delete popup is open (as the window does
// after a save that met one): the list moves, and Yes deletes the projects the popup was
// opened for, wherever they are now, and nothing else; No shows the store again.
TEST_F(Popups, TheDeletePopupActsOnTheProjectsItWasOpenedFor)
{
    struct Case {
        const char* name;
        // The joined list, as indexes into the 5 projects before it (-1: one of theirs).
        std::vector<int> joined;
        int answer; // the popup's button
        std::vector<std::u16string> after;
    };
    const Case cases[] = {
        {"moved down by one of theirs",
         {-1, 0, 1, 2, 3, 4},
         1,
         {u"Theirs", u"Project 0", u"Project 1", u"Project 4"}},
        {"reversed", {4, 3, 2, 1, 0}, 1, {u"Project 4", u"Project 1", u"Project 0"}},
        {"one of them gone already", {0, 1, 3, 4}, 1, {u"Project 0", u"Project 1", u"Project 4"}},
        {"cancelled",
         {-1, 0, 1, 2, 3, 4},
         2,
         {u"Theirs", u"Project 0", u"Project 1", u"Project 2", u"Project 3", u"Project 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(5);
        selectRows({2, 3});
        pressCommand(2); // Delete
        ASSERT_TRUE(remove()->_visible());
        // The join: their list, each of ours where it went.
        Data& data = h->data();
        Data::Records joined;
        std::vector<int> fromOurs(5, -1);
        for (std::size_t k = 0; k < c.joined.size(); ++k) {
            const int ours = c.joined[k];
            joined.names.push_back(ours < 0 ? Text(u"Theirs") : data.getName(ours));
            joined.started.push_back(ours < 0 ? Text(u"12/17/2026 08 00") : data.getStarted(ours));
            joined.ms_runtime.push_back(ours < 0 ? 7'200'000 : data.runtimeTotal(ours));
            joined.ms_paused.push_back(ours < 0 ? 0 : data.pausedTotal(ours));
            if (ours >= 0)
                fromOurs[static_cast<std::size_t>(ours)] = static_cast<int>(k);
        }
        data.replaceRecords(std::move(joined), -1, fromOurs);
        pressPopupButton(c.answer);
        h->settle();
        std::vector<std::u16string> names;
        for (int j = 0; j < data.getNumberOfProjects(); ++j)
            names.push_back(data.getName(j));
        EXPECT_EQ(names, c.after);
        // The list shows the store as it is, nothing selected.
        EXPECT_EQ(list()->rowCount(), data.getNumberOfProjects());
        EXPECT_EQ(list()->getNumberOfSelectedProjects(), 0);
        if (c.answer == 1) {
            EXPECT_EQ(reloaded().getNumberOfProjects(), static_cast<int>(c.after.size()));
        }
    }
}

TEST_F(Popups, CancelEmptiesTheFieldAndGivesTheScreenBack)
{
    open(5);
    selectRows({2});
    pressCommand(0);
    h->type(u"never mind");
    pressPopupButton(2);
    EXPECT_FALSE(newTask()->_visible());
    EXPECT_EQ(newTask()->nameField()->text(), u"");
    EXPECT_EQ(h->data().getNumberOfProjects(), 5);
    EXPECT_EQ(h->flushes(), 0);
    EXPECT_TRUE(list()->isSelected(2));
    EXPECT_FALSE(list()->isBlocked());
    EXPECT_TRUE(h->on<ui::MenuButton>(u"btn_1_mcl")->isActive());
    EXPECT_FALSE(h->on<ui::MenuButton>(u"btn_1_mcl")->isBlocked());
    // Usable at once: a double press opens a project.
    h->click(150, 23 + 12 * 3 + 6);
    h->ticks(3);
    h->click(150, 23 + 12 * 3 + 6);
    EXPECT_STREQ(h->screen(), "tracking");
}

// Once either button of a popup is pressed, neither takes another press until the
// popup closes, and a screen reader hears both as unavailable meanwhile.
TEST_F(Popups, APressedPopupsButtonsAreBothUnavailableUntilItCloses)
{
    open(5);
    pressCommand(0); // New Task
    const auto create = newTask()->child<SimpleButton>(u"hit_1_btn");
    const auto cancel = newTask()->child<SimpleButton>(u"hit_2_btn");
    ASSERT_TRUE(create && cancel);
    EXPECT_FALSE(h->stage->describe(*create).unavailable);
    EXPECT_FALSE(h->stage->describe(*cancel).unavailable);
    h->click(351, 189); // CANCEL
    h->ticks(5);
    EXPECT_TRUE(h->stage->describe(*create).unavailable);
    EXPECT_TRUE(h->stage->describe(*cancel).unavailable);
    EXPECT_FALSE(h->stage->accessPress(*create));
    h->ticks(20);
    EXPECT_FALSE(newTask()->_visible());
    EXPECT_EQ(h->data().getNumberOfProjects(), 5); // the refused press made nothing
    pressCommand(0);
    EXPECT_FALSE(h->stage->describe(*create).unavailable);
    EXPECT_FALSE(h->stage->describe(*cancel).unavailable);
}

// A popup opened from the keyboard gives the focus back to where Tab had it when it
// closes, whichever button closed it and whether or not the list was rebuilt meanwhile.
TEST_F(Popups, ClosingGivesTheFocusBackWhereTabHadIt)
{
    const struct Case {
        const char* name;
        int shortcutKey;
        bool ctrl;
        // How the popup is closed: a key with Alt, or Tab to a hit area and Space.
        int closeKey;
        const char16_t* tabTo;
        bool rebuilds;
    } cases[] = {
        {"New Task cancelled", Qt::Key_N, true, Qt::Key_A, nullptr, false},
        {"New Task created", Qt::Key_N, true, Qt::Key_C, nullptr, true},
        {"Delete answered No", Qt::Key_Delete, false, 0, u"hit_2_btn", false},
        {"Delete answered Yes", Qt::Key_Delete, false, 0, u"hit_1_btn", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(5);
        for (int tabs = 0; tabs < 10 && h->stage->focused() != list().get(); ++tabs)
            h->key(Qt::Key_Tab);
        ASSERT_EQ(h->stage->focused(), list().get());
        h->key(Qt::Key_Space, u" "); // selects the current row, so Delete is offered
        h->ticks(12);
        h->stage->keyDown({c.shortcutKey, {}, c.ctrl, false});
        h->stage->keyUp({c.shortcutKey, {}, c.ctrl, false});
        h->ticks(14);
        const auto popup = c.shortcutKey == Qt::Key_N ? std::static_pointer_cast<ui::Popup>(newTask())
                                                      : std::static_pointer_cast<ui::Popup>(remove());
        ASSERT_TRUE(popup->_visible());
        if (c.shortcutKey == Qt::Key_N) {
            ASSERT_EQ(h->stage->focused(), newTask()->nameField().get());
        }
        if (c.tabTo) {
            auto target = popup->child<SimpleButton>(c.tabTo);
            for (int tabs = 0; tabs < 10 && h->stage->focused() != target.get(); ++tabs)
                h->key(Qt::Key_Tab);
            ASSERT_EQ(h->stage->focused(), target.get());
            h->key(Qt::Key_Space, u" ");
        } else {
            h->type(u"Focus");
            h->stage->keyDown({c.closeKey, {}, false, false, false, true});
            h->stage->keyUp({c.closeKey, {}, false, false, false, true});
        }
        h->ticks(14);
        h->settle();
        EXPECT_FALSE(popup->_visible());
        EXPECT_EQ(h->data().getNumberOfProjects(), c.rebuilds ? (c.tabTo ? 4 : 6) : 5);
        EXPECT_EQ(h->stage->focused(), list().get());
        EXPECT_TRUE(list()->isTabStop());
        EXPECT_TRUE(h->stage->focusShown());
        EXPECT_FALSE(list()->focusRingArea().isEmpty());
    }
}

// Opened with the pointer while nothing had the focus, a popup leaves none behind.
TEST_F(Popups, ClosingLeavesNoFocusWhereThereWasNone)
{
    open(5);
    ASSERT_EQ(h->stage->focused(), nullptr);
    pressCommand(0);
    EXPECT_EQ(h->stage->focused(), newTask()->nameField().get());
    pressPopupButton(2);
    EXPECT_EQ(h->stage->focused(), nullptr);
}

TEST_F(Popups, OnePressPerOpening)
{
    open(5);
    pressCommand(0);
    h->click(164, 189);
    h->ticks(5);
    h->click(351, 189); // CANCEL during CREATE's glow: nothing
    h->click(164, 189);
    h->ticks(20);
    EXPECT_EQ(h->data().getNumberOfProjects(), 6);
    EXPECT_EQ(h->flushes(), 1);
    EXPECT_EQ(h->sounds.count("BUTTON_PRESS_SND"), 3); // the hit areas still sound
}

TEST_F(Popups, NamesOutsideTheFaceGoToTheStoreUnchanged)
{
    open(1);
    pressCommand(0);
    h->type(u"Caf\u00E9 \u65E5\u672C");
    pressPopupButton(1);
    EXPECT_EQ(h->data().getName(1), u"Caf\u00E9 \u65E5\u672C");
    EXPECT_EQ(reloaded().getName(1), u"Caf\u00E9 \u65E5\u672C");
}

TEST_F(Popups, ScrollbarStillScrollsBehindThePopup)
{
    open(30);
    pressCommand(0);
    h->click(502, 246);
    h->ticks(40);
    EXPECT_EQ(h->on<ui::Scrollbar>(u"scrollbar_mcl")->index(), 1);
    EXPECT_EQ(list()->_y(), 11);
}

} // namespace
} // namespace horavel::test
