#include "MenuButton.h"

#include "ProjectsScreen.h"
#include "SimpleButton.h"
#include "screens/Interface.h"

namespace horavel::ui {

namespace {

constexpr FadingButton::Motion kMotion{12, FadingButton::Curve::Type2Out, 14, FadingButton::Curve::Type1};
// By id: New Task, Continue, Delete, Export.
constexpr Stage::Shortcut kShortcuts[] = {{.key = Qt::Key_N, .ctrl = true},
                                          {.key = Qt::Key_O, .ctrl = true},
                                          {.key = Qt::Key_Delete},
                                          {.key = Qt::Key_E, .ctrl = true}};
constexpr FadingButton::Pictures kPictures{u"active_mcl", u"hovered_mcl", u"pressed_mcl"};

} // namespace

MenuButton::MenuButton() : FadingButton(kMotion, kPictures, {.active = false, .blocked = false})
{
}

void MenuButton::onConstruct()
{
    auto hit = child<SimpleButton>(u"hit_btn");
    if (!hit)
        return;
    hit->setUseHandCursor(false);
    hit->setTabEnabled(false);
    hit->setEnabled(false); // invisible and deaf until the command is offered
    hit->on.press = whileAlive(*this, &MenuButton::press);
    hit->on.rollOver = whileAlive(*this, &MenuButton::rollOver);
    hit->on.rollOut = whileAlive(*this, &MenuButton::rollOut);
    hit->on.releaseOutside = whileAlive(*this, &MenuButton::rollOut);
    // What the pictures' captions say.
    static constexpr const char16_t* kCaptions[kCount] = {u"New Task", u"Continue", u"Delete", u"Export"};
    if (getID() >= 0 && getID() < kCount)
        describeAs(AccessRole::Button, kCaptions[getID()]);
    // The keyboard's way to each command, acting only while the pointer could press it.
    if (Stage* s = stage(); s && getID() >= 0 && getID() < static_cast<int>(std::size(kShortcuts)))
        s->addShortcut(kShortcuts[getID()], *hit);
}

AccessInfo MenuButton::describe() const
{
    AccessInfo info = Clip::describe();
    info.unavailable = !answersPress();
    return info;
}

InteractiveObject* MenuButton::pressTarget()
{
    return child<SimpleButton>(u"hit_btn").get();
}

int MenuButton::getID() const
{
    return numberInName(_name(), 1);
}

void MenuButton::pointerReaches(bool on)
{
    // Offering enables the hit area even on a blocked button, as unblocking would.
    if (auto hit = child<SimpleButton>(u"hit_btn"))
        hit->setEnabled(on);
}

void MenuButton::action()
{
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->commandChosen(getID());
}

} // namespace horavel::ui
