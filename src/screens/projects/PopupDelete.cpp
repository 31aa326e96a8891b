/*
 * Forwards the YES press to the screen; the popup isn't closed here.
 */
#include "PopupDelete.h"

#include "ProjectsScreen.h"

namespace horavel::ui {

void PopupDelete::action_1()
{
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->deleteChosen();
}

} // namespace horavel::ui
