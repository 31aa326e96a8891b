#include "MenuButton.h"

#include "Popup.h"
#include "ProjectList.h"
#include "SimpleButton.h"
#include "easing/Type1.h"
#include "easing/Type2Out.h"
#include "easing/Type3Out.h"
#include "screens/Interface.h"

namespace horavel::ui {

using Easing::Property;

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
}

std::shared_ptr<MenuButton> MenuButton::onScreen(const DisplayObject& from, int id)
{
    return onRoot<MenuButton>(from, u"btn_" + asciiText(std::to_string(id)) + u"_mcl");
}

int MenuButton::getID() const
{
    return numberInName(_name(), 1);
}

void MenuButton::enableHit(bool on)
{
    if (auto hit = child<SimpleButton>(u"hit_btn"))
        hit->setEnabled(on);
}

void MenuButton::interruptEasing()
{
    ui::interrupt(*this, easing);
}

void MenuButton::activate()
{
    // Already active: a second fade-in would restart from where the face stands.
    if (active)
        return;
    // From wherever the face stands, so an interrupted fade goes on smoothly.
    interruptEasing();
    auto face = part(u"active_mcl");
    const double a = face ? face->_alpha() : 0;
    easing = tween<Easing::Type3Out>(*this, face, Property::_alpha, a, 100 - a, 24);
    // Answers the pointer from now on, while the face still fades in.
    active = true;
    enableHit(true);
}

void MenuButton::deactivate()
{
    if (!active)
        return;
    interruptEasing();
    if (auto c = part(u"hovered_mcl"))
        c->set_alpha(0);
    if (auto c = part(u"pressed_mcl"))
        c->set_alpha(0);
    auto face = part(u"active_mcl");
    const double a = face ? face->_alpha() : 0;
    easing = tween<Easing::Type3Out>(*this, face, Property::_alpha, a, -a, 24);
    active = false;
    enableHit(false);
}

void MenuButton::block()
{
    if (active) {
        rollOut(); // not blocked yet, so the hover highlight fades out
        enableHit(false);
    }
    blocked = true;
}

void MenuButton::unblock()
{
    blocked = false;
    if (active)
        enableHit(true);
}

void MenuButton::press()
{
    if (!active || blocked)
        return;
    interruptEasing();
    // Not kept in `easing`: nothing stops it, so the action always follows.
    tween<Easing::Type1>(*this, part(u"pressed_mcl"), Property::_alpha, 100, -100, 14,
                         callback(*this, &MenuButton::action), 100);
}

void MenuButton::rollOver()
{
    if (!active || blocked)
        return;
    interruptEasing();
    if (auto face = part(u"active_mcl"))
        face->set_alpha(100);
    auto lit = part(u"hovered_mcl");
    const double a = lit ? lit->_alpha() : 0;
    easing = tween<Easing::Type3Out>(*this, lit, Property::_alpha, a, 100 - a, 12);
}

void MenuButton::rollOut()
{
    if (!active || blocked)
        return;
    if (auto c = part(u"pressed_mcl"))
        c->set_alpha(0);
    interruptEasing();
    auto lit = part(u"hovered_mcl");
    const double a = lit ? lit->_alpha() : 0;
    easing = tween<Easing::Type2Out>(*this, lit, Property::_alpha, a, -a, 12);
}

void MenuButton::action()
{
    Stage* s = stage();
    if (!s)
        return;
    auto blockScreen = [&] {
        forEachOnScreen(*this, [](MenuButton& b) { b.block(); });
        if (auto list = onRoot<ProjectList>(*this, u"list_mcl"))
            list->block();
    };
    switch (getID()) {
    case 0:
        blockScreen();
        if (auto popup = onRoot<Popup>(*this, u"popup_new_task_mcl"))
            popup->deploy();
        break;
    case 1:
        if (auto list = onRoot<ProjectList>(*this, u"list_mcl"))
            list->trackSelectedProject();
        break;
    case 2:
        blockScreen();
        if (auto popup = onRoot<Popup>(*this, u"popup_delete_mcl"))
            popup->deploy();
        break;
    case 3:
        if (Data* data = store(*this))
            data->export_();
        break;
    default:
        break;
    }
}

} // namespace horavel::ui
