#include "LargeList.h"

#include "MenuButton.h"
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

bool LargeList::initWithoutProjects()
{
    Data* data = store(*this);
    if (!data || data->getNumberOfProjects() > 0)
        return false;
    // Only New Task is offered; the list stays blocked.
    if (auto b = MenuButton::onScreen(*this, 0))
        b->activate();
    for (const char16_t* name : {u"btn_1_mcl", u"btn_2_mcl", u"btn_3_mcl"})
        if (auto b = onRoot<MenuButton>(*this, name))
            b->deactivate();
    return true;
}

Easing::Callback LargeList::revealCallback(int k, int n, std::optional<double>& percent)
{
    if (k < n - 1) {
        percent = 12; // the next row shows on this fade's third tick
        return callback(*this, &LargeList::deploy);
    }
    percent = 50;
    return callback(*this, &LargeList::setupButtons);
}

void LargeList::setupButtons()
{
    if (auto b = MenuButton::onScreen(*this, 0))
        b->activate();
    if (auto b = onRoot<MenuButton>(*this, u"btn_3_mcl"))
        b->activate();
    unblock();
}

} // namespace horavel::ui
