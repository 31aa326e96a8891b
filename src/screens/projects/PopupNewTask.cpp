/*
 * Carries the name field through each opening: focused on deploy, read on CREATE, emptied on
 * close.
 */
#include "PopupNewTask.h"

#include "ProjectsScreen.h"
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
    // Must run first: it remembers the current focus, which would otherwise already be the name
    // field.
    Popup::deploy();
    if (auto field = nameField(); field && stage())
        stage()->setFocus(field.get());
}

void PopupNewTask::action_1()
{
    auto field = nameField();
    // Without a field the screen still gets the call, with an empty name.
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->createChosen(field ? field->text().toText() : Text());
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
