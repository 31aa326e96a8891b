#include "TrackingButton.h"

#include "LayoutRule.h"
#include "easing/Type2In.h"
#include "easing/Type3Out.h"
#include "screens/Interface.h"

namespace horavel::ui {

using Easing::Property;

void TrackingButton::onConstruct()
{
    setButtonMode(true);
    setUseHandCursor(false);
    roll_over_snd.attachSound(*this, "BUTTON_ROLL_OVER_SND");
    press_snd.attachSound(*this, "BUTTON_PRESS_SND");
}

std::shared_ptr<TrackingButton> TrackingButton::onScreen(const DisplayObject& from, int id)
{
    return onRoot<TrackingButton>(from, u"tracking_btn_" + asciiText(std::to_string(id)) + u"_mcl");
}

int TrackingButton::getID() const
{
    return numberInName(_name(), 2);
}

void TrackingButton::interruptEasing()
{
    ui::interrupt(*this, easing);
}

void TrackingButton::fade(const char16_t* partName, double to, int ticks)
{
    auto p = part(partName);
    const double a = p ? p->_alpha() : 0;
    easing = tween<Easing::Type3Out>(*this, p, Property::_alpha, a, to - a, ticks);
}

void TrackingButton::activate()
{
    if (active)
        return;
    interruptEasing();
    fade(u"active_mcl", 100, 24);
    active = true; // stays blocked until unblock
}

void TrackingButton::deactivate()
{
    if (!active)
        return;
    interruptEasing();
    if (auto c = part(u"hovered_mcl"))
        c->set_alpha(0);
    if (auto c = part(u"pressed_mcl"))
        c->set_alpha(0);
    fade(u"active_mcl", 0, 24);
    active = false;
    blocked = true;
}

void TrackingButton::block()
{
    if (active)
        onRollOut();
    blocked = true;
}

void TrackingButton::unblock()
{
    blocked = false;
    becameUsable();
}

void TrackingButton::onRollOver()
{
    if (!active || blocked)
        return;
    interruptEasing();
    if (auto face = part(u"active_mcl"))
        face->set_alpha(100);
    fade(u"hovered_mcl", 100, 10);
    roll_over_snd.start();
}

void TrackingButton::onRollOut()
{
    if (!active || blocked)
        return;
    if (auto c = part(u"pressed_mcl"))
        c->set_alpha(0);
    interruptEasing();
    fade(u"hovered_mcl", 0, 10);
}

void TrackingButton::onPress()
{
    if (!active || blocked)
        return;
    interruptEasing();
    // Not kept: nothing stops it, so the action always follows 20 ticks later.
    tween<Easing::Type2In>(*this, part(u"pressed_mcl"), Property::_alpha, 100, -100, 20,
                           callback(*this, &TrackingButton::action), 100);
    press_snd.start();
}

void TrackingButton::action()
{
    Data* data = store(*this);
    Stage* s = stage();
    if (!data || !s)
        return;
    auto button = [&](int id) { return onScreen(*this, id); };
    auto playOut = [&](const char16_t* indicator) {
        if (auto c = onRoot<Clip>(*this, indicator))
            c->gotoAndPlay("out");
    };
    auto each = [&](std::initializer_list<int> ids, void (TrackingButton::*fn)()) {
        for (int id : ids)
            if (auto b = button(id))
                ((*b).*fn)();
    };
    switch (getID()) {
    case 0: // start, or resume a paused project
        each({0}, &TrackingButton::deactivate);
        playOut(data->isRunning() ? u"paused_mcl" : u"stopped_mcl");
        data->resume();
        each({1, 2, 3}, &TrackingButton::block);
        break;
    case 1: // pause
        playOut(u"running_mcl");
        data->pause();
        each({1}, &TrackingButton::deactivate);
        each({2, 3}, &TrackingButton::block);
        break;
    case 2: // stop
        each({1, 2}, &TrackingButton::deactivate);
        playOut(data->isPaused() ? u"paused_mcl" : u"running_mcl");
        data->stop();
        each({3}, &TrackingButton::block);
        break;
    case 3: // back to the list, in the layout the count picks
        data->stop();
        s->root().gotoAndStop(projectsLayoutFor(data->getNumberOfProjects()));
        break;
    default:
        break;
    }
}

} // namespace horavel::ui
