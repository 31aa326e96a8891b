#include "PopupDelete.h"

#include "LayoutRule.h"
#include "ProjectList.h"
#include "screens/Interface.h"

namespace horavel::ui {

void PopupDelete::action_1()
{
    Data* data = store(*this);
    Stage* s = stage();
    if (!data || !s)
        return;
    // The selected projects go, and the store saves at once.
    if (auto list = onRoot<ProjectList>(*this, u"list_mcl"))
        list->deleteSelectedProjects();
    data->flush();
    // Down to what fits without scrolling, the wide layout takes over.
    const bool scrollingScreen = static_cast<bool>(s->root().getChild(u"scrollbar_mcl"));
    switchOrRebuild(!needsScrolling(data->getNumberOfProjects()) && scrollingScreen, "projects_large");
}

} // namespace horavel::ui
