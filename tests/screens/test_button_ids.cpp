// The command buttons of the projects screens and the buttons of the tracking screen on
// their own: each learns which button it is from its instance name, whatever the order
// the buttons stand in on the screen.
#include "ScreenHarness.h"
#include "screens/projects/MenuButton.h"
#include "screens/tracking/TrackingButton.h"

#include <gtest/gtest.h>

#include <string>

namespace horavel::test {
namespace {

using ui::MenuButton;
using ui::TrackingButton;

constexpr int kPlacedOrder[] = {2, 0, 3, 1}; // not the order of the ids

class MenuButtons : public ::testing::Test {
  protected:
    std::unique_ptr<ScreenHarness> h;
    void open(int projects)
    {
        h = std::make_unique<ScreenHarness>(startupWithProjects(projects));
        h->define<MenuButton>(std::make_shared<SymbolDef>("BTN_MCL"));
        for (int id : kPlacedOrder)
            h->place<MenuButton>("BTN_MCL", u"btn_" + asciiText(std::to_string(id)) + u"_mcl");
        h->ticks(1);
    }
    std::shared_ptr<MenuButton> button(int id)
    {
        return h->on<MenuButton>(u"btn_" + asciiText(std::to_string(id)) + u"_mcl");
    }
};

TEST_F(MenuButtons, IdComesFromTheInstanceName)
{
    open(1);
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(button(id)->getID(), id);
}

class Tracking : public ::testing::Test {
  protected:
    std::unique_ptr<ScreenHarness> h;
    void enter(int projects = 3)
    {
        h = std::make_unique<ScreenHarness>(startupWithProjects(projects));
        h->data().selectProject(1);
        h->define<TrackingButton>(std::make_shared<SymbolDef>("TRACKING_BTN_MCL"));
        for (int id : kPlacedOrder)
            h->place<TrackingButton>("TRACKING_BTN_MCL",
                                     u"tracking_btn_" + asciiText(std::to_string(id)) + u"_mcl");
        h->ticks(1);
    }
    std::shared_ptr<TrackingButton> button(int id)
    {
        return h->on<TrackingButton>(u"tracking_btn_" + asciiText(std::to_string(id)) + u"_mcl");
    }
};

TEST_F(Tracking, IdComesFromTheThirdPartOfTheName)
{
    enter();
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(button(id)->getID(), id);
}

} // namespace
} // namespace horavel::test
