#include "PopupDelete.h"

#include "ProjectList.h"
#include "screens/Interface.h"

namespace horavel::ui {

void PopupDelete::action_1()
{
    Data* data = store(*this);
    Stage* s = stage();
    if (!data || !s)
        return;
    // 1, 2.
    if (auto list = onRoot<ProjectList>(*this, u"list_mcl"))
        list->deleteSelectedProjects();
    data->flush();
    // 3, 4. Down to 19 or fewer, the wide layout takes over.
    const bool scrollingScreen = static_cast<bool>(s->root().getChild(u"scrollbar_mcl"));
    switchOrRebuild(data->getNumberOfProjects() <= 19 && scrollingScreen, "projects_large");
}

} // namespace horavel::ui
