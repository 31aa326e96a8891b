#include "FadingButton.h"

#include "easing/Type1.h"
#include "easing/Type2In.h"
#include "easing/Type2Out.h"
#include "easing/Type3Out.h"
#include "screens/Interface.h"

namespace horavel::ui {

using Easing::Property;

FadingButton::FadingButton(const Motion& motion, const Pictures& pictures, State start)
    : active(start.active), blocked(start.blocked), m_motion(motion), m_pictures(pictures)
{
}

std::shared_ptr<Clip> FadingButton::picture(const char16_t* name)
{
    return name ? holder().child<Clip>(name) : nullptr;
}

std::shared_ptr<Easing::Tween> FadingButton::fade(Curve curve, const std::shared_ptr<Clip>& subject,
                                                  double from, double by, int ticks,
                                                  Easing::Callback callback, std::optional<double> percent)
{
    const DisplayObject& self = holder();
    switch (curve) {
    case Curve::Type1:
        return tween<Easing::Type1>(self, subject, Property::_alpha, from, by, ticks, std::move(callback),
                                    percent);
    case Curve::Type2In:
        return tween<Easing::Type2In>(self, subject, Property::_alpha, from, by, ticks, std::move(callback),
                                      percent);
    case Curve::Type2Out:
        return tween<Easing::Type2Out>(self, subject, Property::_alpha, from, by, ticks, std::move(callback),
                                       percent);
    case Curve::Type3Out:
        return tween<Easing::Type3Out>(self, subject, Property::_alpha, from, by, ticks, std::move(callback),
                                       percent);
    }
    return nullptr;
}

std::shared_ptr<Easing::Tween> FadingButton::fadeTo(Curve curve, const char16_t* name, double to, int ticks)
{
    // From wherever the picture stands, so that a fade replacing an interrupted one
    // goes on smoothly.
    auto p = picture(name);
    const double a = p ? p->_alpha() : 0;
    return fade(curve, p, a, to - a, ticks);
}

void FadingButton::interruptEasing()
{
    ui::interrupt(holder(), easing);
}

void FadingButton::activate()
{
    // A second fade-in would restart from where the face stands.
    if (active)
        return;
    interruptEasing();
    easing = fadeTo(Curve::Type3Out, m_pictures.face, 100, kFaceTicks);
    active = true;
    pointerReaches(true);
}

void FadingButton::deactivate()
{
    if (!active)
        return;
    interruptEasing();
    // The highlights vanish at once; only the face fades.
    for (const char16_t* name : {m_pictures.hovered, m_pictures.pressed})
        if (auto p = picture(name))
            p->set_alpha(0);
    easing = fadeTo(Curve::Type3Out, m_pictures.face, 0, kFaceTicks);
    active = false;
    pointerReaches(false);
}

void FadingButton::block()
{
    if (active) {
        rollOut(); // not blocked yet, so the hover highlight fades out
        pointerReaches(false);
    }
    blocked = true;
}

void FadingButton::unblock()
{
    blocked = false;
    unblocked();
}

void FadingButton::unblocked()
{
    if (active)
        pointerReaches(true);
}

void FadingButton::press()
{
    if (!takesPress())
        return;
    interruptEasing();
    // Not kept in `easing`: nothing stops it, so the action always follows. The tween
    // calls back only while the holder is on the stage, and keeps it alive meanwhile.
    Easing::Callback then{holder().weak_from_this(), [this] { action(); }};
    fade(m_motion.pressFlash, picture(m_pictures.pressed), 100, -100, m_motion.pressTicks, std::move(then),
         100);
    pressed();
}

void FadingButton::rollOver()
{
    if (!active || blocked)
        return;
    // This also cuts a face fade-in that is still running: the face shows whole at once.
    interruptEasing();
    if (auto face = picture(m_pictures.face))
        face->set_alpha(100);
    easing = fadeTo(Curve::Type3Out, m_pictures.hovered, 100, m_motion.hoverTicks);
    rolledOver();
}

void FadingButton::rollOut()
{
    if (!active || blocked)
        return;
    if (auto p = picture(m_pictures.pressed))
        p->set_alpha(0);
    interruptEasing();
    easing = fadeTo(m_motion.hoverOut, m_pictures.hovered, 0, m_motion.hoverTicks);
}

} // namespace horavel::ui
