// What a screen reader is told of each screen, and that a press through that tree is
// the press the keyboard and the pointer make: same ticks, commands, sounds and saves.
#include "AppHarness.h"
#include "SimpleButton.h"
#include "TextField.h"
#include "screens/projects/ProjectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace horavel::test {
namespace {

// Names and descriptions arrive as UTF-16; UTF-8 lets them join the std::string dumps and failure
// messages below.
std::string utf8(const Text& text)
{
    return QString::fromStdU16String(text).toStdString();
}

const char* roleName(AccessRole role)
{
    // There is no default case, so a compiler that checks enum switches can point out a role that
    // has no name here. The "?" is left for a value that matches no case.
    switch (role) {
    case AccessRole::None:
        return "None";
    case AccessRole::Screen:
        return "Screen";
    case AccessRole::Group:
        return "Group";
    case AccessRole::Dialog:
        return "Dialog";
    case AccessRole::Button:
        return "Button";
    case AccessRole::List:
        return "List";
    case AccessRole::ListItem:
        return "ListItem";
    case AccessRole::EditableText:
        return "EditableText";
    case AccessRole::Label:
        return "Label";
    case AccessRole::Status:
        return "Status";
    }
    return "?";
}

// Builds one line: two spaces per depth, the role, the quoted name, then the description in
// brackets and the flags where they apply. An unusable button at depth 1 gives "  Button
// 'Continue' unavailable". The exact trees and the substrings the tests look for depend on this
// spacing and order.
std::string line(const AccessInfo& info, int depth)
{
    std::string s(static_cast<std::size_t>(depth) * 2, ' ');
    s += roleName(info.role);
    s += " '" + utf8(info.name) + "'";
    if (!info.description.empty())
        s += " (" + utf8(info.description) + ")";
    if (info.unavailable)
        s += " unavailable";
    if (info.selected)
        s += " selected";
    return s + "\n";
}

// The whole tree under `node` (null: the stage), one node or item a line.
std::string tree(Stage& stage, DisplayObject* node = nullptr, int depth = 0)
{
    std::string out;
    if (!node)
        out += line(stage.describeScreen(), depth++);
    // On the stage's own call the screen's line took depth 0 and raised depth to 1, so the
    // children land one level in. A child's whole subtree is written before its next sibling.
    for (DisplayObject* child : stage.accessChildren(node)) {
        out += line(stage.describe(*child), depth);
        out += tree(stage, child, depth + 1);
    }
    // Items are reached by node and index, not as child objects, so they are listed separately
    // after them. The caller already passed depth + 1, which puts the items one level below their
    // node's line. A null node stands for the stage and must not be dereferenced here.
    if (node)
        for (int i = 0; i < node->accessItemCount(); ++i)
            out += line(stage.describe(*node, i), depth);
    return out;
}

// The node with this role and name, anywhere on the stage.
DisplayObject* find(Stage& stage, AccessRole role, const Text& name, DisplayObject* under = nullptr)
{
    // The search goes depth first and tests a child before its subtree, so the first match in tree
    // order wins if a name occurs twice. Only display objects are compared; a list row has to be
    // reached through its list and an index.
    for (DisplayObject* child : stage.accessChildren(under)) {
        const AccessInfo info = stage.describe(*child);
        if (info.role == role && info.name == name)
            return child;
        if (DisplayObject* found = find(stage, role, name, child))
            return found;
    }
    return nullptr;
}

class AccessibleTree : public ::testing::Test {
  protected:
    // Null until open() or the test makes a harness, and stage() and press() dereference it.
    // Assigning a new one destroys the old, so pointers found on the earlier stage must not be
    // used afterwards.
    std::unique_ptr<AppHarness> h;
    void open(int projects)
    {
        h = std::make_unique<AppHarness>(startupWithProjects(projects));
        // Runs past the list's reveal. After only 3 ticks the list still refuses presses, as
        // WhatCannotBeUsedRefusesThePress checks.
        h->ticks(1);
        h->settle();
        h->ticks(24);
    }
    Stage& stage() { return *h->stage; }
    // Presses the node through the tree; fails the test when there is none.
    bool press(AccessRole role, const Text& name)
    {
        DisplayObject* node = find(stage(), role, name);
        EXPECT_TRUE(node) << utf8(name) << " is not in\n" << tree(stage());
        // False means the node is missing or refused the press. A missing node has already failed
        // the test above, so EXPECT_FALSE(press(...)) passes only when the node is there and
        // refuses.
        return node && stage().accessPress(*node);
    }
};

TEST_F(AccessibleTree, TheProjectsScreenTellsItsListAndCommands)
{
    open(2);
    EXPECT_EQ(tree(stage()),
              "Screen 'Projects'\n"
              "  List 'Projects'\n"
              "    ListItem 'Project 0' (Started 10/20/2005 19:45, total 01:02:03, paused 00:01:00)\n"
              "    ListItem 'Project 1' (Started 10/20/2005 19:45, total 01:02:03, paused 00:01:00)\n"
              "  Button 'New Task'\n"
              "  Button 'Continue' unavailable\n"
              "  Button 'Delete' unavailable\n"
              "  Button 'Export'\n");
    // A row pressed through the tree is selected and offers Continue and Delete.
    auto* list = find(stage(), AccessRole::List, u"Projects");
    ASSERT_TRUE(list);
    // Rows count from 0, so this is 'Project 1', the second line of the list above.
    EXPECT_TRUE(stage().accessPress(*list, 1));
    EXPECT_TRUE(stage().describe(*list, 1).selected);
    EXPECT_FALSE(stage().describe(*find(stage(), AccessRole::Button, u"Continue")).unavailable);
    // The delete popup is a dialog with its two buttons; the list is blocked meanwhile.
    h->ticks(12);
    EXPECT_TRUE(press(AccessRole::Button, u"Delete"));
    h->ticks(14);
    const std::string withPopup = tree(stage());
    // Two leading spaces place the dialog directly under the screen and four place the buttons
    // inside it. Searching for one joined string also checks that nothing stands between them.
    EXPECT_NE(withPopup.find("  Dialog 'Delete' (Are you sure you want to delete the selected items?)\n"
                             "    Button 'Yes'\n"
                             "    Button 'No'\n"),
              std::string::npos)
        << withPopup;
    EXPECT_NE(withPopup.find("List 'Projects' unavailable"), std::string::npos) << withPopup;
}

TEST_F(AccessibleTree, WhatCannotBeUsedRefusesThePress)
{
    open(2);
    auto* list = find(stage(), AccessRole::List, u"Projects");
    ASSERT_TRUE(list);
    // No row has been selected yet, so Continue is in the tree but unavailable.
    EXPECT_FALSE(press(AccessRole::Button, u"Continue"));
    // Blocked while its popup shows, New Task refuses a second press.
    ASSERT_TRUE(press(AccessRole::Button, u"New Task"));
    h->ticks(14);
    EXPECT_FALSE(press(AccessRole::Button, u"New Task"));
    EXPECT_TRUE(press(AccessRole::Button, u"Cancel"));
    h->ticks(14);
    // Two projects fill rows 0 and 1, so 2 is the first index past the end.
    EXPECT_FALSE(stage().accessPress(*list, 2)); // no such row
    // Gives a press that was wrongly accepted time to show up as a command, a screen change or a
    // popup before the checks below.
    h->ticks(30);
    EXPECT_TRUE(h->host.commands.empty());
    EXPECT_STREQ(h->screen(), "projects_large");
    EXPECT_FALSE(find(stage(), AccessRole::Dialog, u"New Task")) << tree(stage());
    // While the list reveals itself, neither its rows nor New Task answer.
    h = std::make_unique<AppHarness>(startupWithProjects(2));
    h->ticks(3);
    // The earlier list went away with its harness, so it has to be looked up again on the new
    // stage.
    list = find(stage(), AccessRole::List, u"Projects");
    ASSERT_TRUE(list);
    EXPECT_TRUE(stage().describe(*list).unavailable);
    EXPECT_FALSE(stage().accessPress(*list, 0));
    EXPECT_FALSE(press(AccessRole::Button, u"New Task"));
    // This harness is new and has only seen refused presses, so an empty log shows that a refusal
    // makes no sound.
    EXPECT_TRUE(h->sounds.started.empty());
}

// Creating, selecting, opening and timing a project through the tree alone ends where
// the pointer's way ends, tick for tick.
TEST_F(AccessibleTree, EveryStepThroughTheTreeIsThePointersStep)
{
    struct Run {
        std::vector<Text> commands;
        std::vector<std::string> pressSounds;
        std::string screen;
        std::string trackingTree;
    };
    // Plays the same scenario on a fresh harness either way. The results are copied into a Run
    // because the next call to open() destroys the harness they came from.
    auto run = [&](bool throughTree) {
        open(2);
        auto step = [&](AccessRole role, const Text& name, QPointF point, int ticks) {
            if (throughTree)
                EXPECT_TRUE(press(role, name)) << utf8(name);
            else
                h->click(point.x(), point.y());
            // Both ways wait equally long after a step, so a difference in the results comes from
            // the press itself.
            h->ticks(ticks);
        };
        step(AccessRole::Button, u"New Task", {40, 32}, 14);
        if (throughTree) {
            auto* field = dynamic_cast<TextField*>(find(stage(), AccessRole::EditableText, u"Name"));
            // ASSERT_TRUE needs a function returning void and this lambda returns a Run, so the
            // check is an EXPECT followed by a guard against null.
            EXPECT_TRUE(field) << tree(stage());
            if (field)
                field->replaceText(0, 0, u"Heard");
        } else {
            h->type(u"Heard");
        }
        step(AccessRole::Button, u"Create", {164, 189}, 14);
        h->settle();
        h->ticks(24);
        if (throughTree) {
            auto* list = find(stage(), AccessRole::List, u"Projects");
            // The two projects from the start hold rows 0 and 1, so the one just created is row 2.
            EXPECT_TRUE(list && stage().accessPress(*list, 2));
        } else {
            // Rows are 12 high and the first starts at y 23, so row 2 is clicked at its middle: 23
            // + 24 + 6 = 53.
            h->click(150, 23 + 12 * 2 + 6);
        }
        h->ticks(12);
        step(AccessRole::Button, u"Continue", {40, 94}, 60);
        step(AccessRole::Button, u"Start", {75, 129}, 60);
        // Moves the clock on by five seconds; the tick after it lets the screen take up the new
        // time before the tree is read.
        h->clock.now += 5000;
        h->ticks(1);
        Run r;
        // Read before Pause is pressed, because the checks below expect the status 'Running'.
        r.trackingTree = tree(stage());
        step(AccessRole::Button, u"Pause", {204, 129}, 60);
        for (const auto& c : h->host.commands)
            r.commands.push_back(c.name + u"=" + c.argument);
        // The pointer passes over things on its way and sets off roll-over sounds that a press
        // through the tree does not, so these are left out of the comparison.
        for (const auto& sound : h->sounds.started)
            if (sound.find("ROLL_OVER") == std::string::npos)
                r.pressSounds.push_back(sound);
        r.screen = h->screen();
        return r;
    };
    const Run pointer = run(false);
    // From here on this name hides the function tree(), so the messages below print the stored
    // trackingTree.
    const Run tree = run(true);
    // Create saves, Pause saves.
    ASSERT_GE(std::count_if(pointer.commands.begin(), pointer.commands.end(),
                            [](const Text& c) { return c.starts_with(u"flush="); }),
              2);
    EXPECT_EQ(tree.commands, pointer.commands);
    EXPECT_EQ(tree.pressSounds, pointer.pressSounds);
    EXPECT_EQ(tree.screen, "tracking");
    EXPECT_EQ(tree.trackingTree, pointer.trackingTree);
    // Two equally incomplete trees would pass the comparison above; these searches make sure the
    // state and the typed name are really there.
    EXPECT_NE(tree.trackingTree.find("Status 'Running'"), std::string::npos) << tree.trackingTree;
    EXPECT_NE(tree.trackingTree.find("Label 'Heard'"), std::string::npos) << tree.trackingTree;
}

TEST_F(AccessibleTree, TheTrackingScreenTellsItsStateAndReadsTheTotalsWhenAsked)
{
    h = std::make_unique<AppHarness>(startupWithProjects(1));
    h->openTracking(0);
    h->ticks(60);
    EXPECT_EQ(tree(stage()), "Screen 'Tracking'\n"
                             "  Button 'Start'\n"
                             "  Button 'Pause' unavailable\n"
                             "  Button 'Stop' unavailable\n"
                             "  Button 'Back'\n"
                             "  Status 'Stopped'\n"
                             "  Group 'Project'\n"
                             "    Label 'Project 0'\n"
                             "    Label 'Started on 10/20/2005 19:45'\n"
                             "    Label 'Total 01:02:03'\n"
                             "    Label 'Paused 00:01:00'\n");
    ASSERT_TRUE(press(AccessRole::Button, u"Start"));
    h->ticks(60);
    // Adds 3 h 0 min 7 s in milliseconds, which takes the total from 01:02:03 to 04:02:10.
    h->clock.now += 3 * 3600 * 1000 + 7000;
    h->ticks(1);
    const std::string running = tree(stage());
    EXPECT_NE(running.find("  Status 'Running'\n"), std::string::npos) << running;
    // The last digit is left open, so totals from 04:02:10 to 04:02:19 pass.
    EXPECT_NE(running.find("Label 'Total 04:02:1"), std::string::npos) << running;
    EXPECT_NE(running.find("  Button 'Start' unavailable\n  Button 'Pause'\n  Button 'Stop'\n"),
              std::string::npos)
        << running;
    // Paused, the first button resumes.
    ASSERT_TRUE(press(AccessRole::Button, u"Pause"));
    h->ticks(90);
    const std::string paused = tree(stage());
    EXPECT_NE(paused.find("  Button 'Resume'\n"), std::string::npos) << paused;
    EXPECT_NE(paused.find("  Status 'Paused'\n"), std::string::npos) << paused;
    // While an indicator changes over, no state is told.
    ASSERT_TRUE(press(AccessRole::Button, u"Resume"));
    // Long enough for the change to have begun but not ended; the earlier checks wait 60 and 90
    // ticks before they expect a status.
    h->ticks(24);
    const std::string between = tree(stage());
    EXPECT_EQ(between.find("Status"), std::string::npos) << between;
}

TEST_F(AccessibleTree, TheFocusIsTheNodeOrRowTheKeysAreOn)
{
    open(3);
    EXPECT_EQ(stage().accessFocus().first, nullptr);
    h->key(Qt::Key_Tab);
    h->key(Qt::Key_Down);
    h->key(Qt::Key_Down);
    const auto [object, item] = stage().accessFocus();
    EXPECT_EQ(object, find(stage(), AccessRole::List, u"Projects"));
    // The current row starts at 0, so two presses of Down lead to row 2, the last of three.
    EXPECT_EQ(item, 2);
    // In the New Task popup, the name field.
    h->key(Qt::Key_N, {}, true);
    h->ticks(14);
    EXPECT_EQ(stage().accessFocus().first, find(stage(), AccessRole::EditableText, u"Name"));
}

} // namespace
} // namespace horavel::test
