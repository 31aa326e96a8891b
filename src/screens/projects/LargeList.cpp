/*
 * Supplies what is particular to the large projects list: its layout figures, two sounds, the
 * empty-store case and what gets called as each row is revealed.
 */
#include "LargeList.h"

#include "ProjectsScreen.h"
#include "screens/Interface.h"

namespace horavel::ui {

const ListLayout& LargeList::layout() const
{
    static const ListLayout large{
        411, "LIGHT_PANEL_LARGE_MCL", "DARK_PANEL_LARGE_MCL", "SELECTED_PANEL_LARGE_MCL", 194, 214, 307, 364,
        205};
    return large;
}

void LargeList::onConstruct()
{
    ProjectList::onConstruct();
    panel_select_snd.attachSound(*this, "PANEL_SELECT_SND");
    panel_on_snd.attachSound(*this, "PANEL_ON_SND");
}

// False means that projects exist or that no store can be reached.
bool LargeList::initWithoutProjects()
{
    Data* data = store(*this);
    if (!data || data->getNumberOfProjects() > 0)
        return false;
    // The list stays blocked; the screen offers what an empty store allows.
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->listEmpty();
    return true;
}

Easing::Callback LargeList::revealCallback(int k, int n, std::optional<double>& percent)
{
    // With n = 3, k = 0 and 1 call deploy, and k = 2 calls revealDone.
    if (k < n - 1) {
        percent = kNextRowPercent;
        return callback(*this, &LargeList::deploy);
    }
    percent = kLastRowPercent;
    return callback(*this, &LargeList::revealDone);
}

} // namespace horavel::ui
