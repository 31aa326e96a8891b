#include "PopupNewTask.h"

#include "LayoutRule.h"
#include "TextField.h"
#include "screens/Interface.h"

namespace horavel::ui {

std::shared_ptr<TextField> PopupNewTask::nameField() const
{
    return child<TextField>(u"task_name_tf");
}

void PopupNewTask::onLoad()
{
    Popup::onLoad();
    if (auto field = nameField())
        field->describeAs(AccessRole::EditableText, u"Name");
}

void PopupNewTask::deploy()
{
    Popup::deploy();
    if (auto field = nameField(); field && stage())
        stage()->setFocus(field.get());
}

void PopupNewTask::action_1()
{
    Data* data = store(*this);
    Stage* s = stage();
    if (!data || !s)
        return;
    // The name exactly as typed, empty included; then save.
    auto field = nameField();
    data->addProject(field ? field->text().toText() : Text());
    data->flush();
    // Past the rows that fit, the scrolling layout takes over.
    const bool largeScreen = !s->root().getChild(u"scrollbar_mcl");
    switchOrRebuild(needsScrolling(data->getNumberOfProjects()) && largeScreen, "projects");
}

void PopupNewTask::closing()
{
    if (auto field = nameField()) {
        field->setText(Text());
        if (stage() && stage()->focusedField() == field.get())
            stage()->setFocus(nullptr);
    }
}

} // namespace horavel::ui
