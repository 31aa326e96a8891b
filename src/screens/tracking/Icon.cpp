#include "Icon.h"

#include "TrackingScreen.h"
#include "easing/Type2In.h"
#include "easing/Type2Out.h"
#include "easing/Type3Out.h"
#include "easing/Type4In.h"
#include "easing/Type4Out.h"
#include "screens/InstanceNames.h"
#include "screens/Interface.h"

namespace horavel::ui {

using Easing::Property;

void Icon::onConstruct()
{
    for (const char16_t* name : {u"blurred_mcl", u"normal_mcl", u"label_mcl"})
        if (auto c = child<Clip>(name))
            c->set_visible(false);
    if (auto label = child<Clip>(u"label_mcl"))
        label_x = label->_x();
}

AccessInfo Icon::describe() const
{
    if (_currentframe() < icon_frame::kIn || _currentframe() >= icon_frame::kOut)
        return {};
    static constexpr const char16_t* kNames[] = {u"Running", u"Paused", u"Stopped"};
    return {AccessRole::Status, kNames[static_cast<int>(kind())]};
}

Icon::Kind Icon::kind() const
{
    if (_name() == names::kRunning)
        return Kind::Running;
    if (_name() == names::kPaused)
        return Kind::Paused;
    return Kind::Stopped;
}

void Icon::frameScript(int frame)
{
    auto blurredIcon = child<Clip>(u"blurred_mcl");
    auto normal = child<Clip>(u"normal_mcl");
    auto label = child<Clip>(u"label_mcl");
    switch (frame) {
    case icon_frame::kRest: // rests here, out of sight
        stop();
        break;
    case icon_frame::kIn: // "in": the buttons' faces fade in while the blurred icon shows up quickly
        if (TrackingScreen* screen = TrackingScreen::of(*this))
            screen->indicatorComingIn(kind());
        if (blurredIcon) {
            blurredIcon->set_visible(true);
            tween<Easing::Type4Out>(*this, blurredIcon, Property::_alpha, 0, 100, t1_blurred);
        }
        break;
    case icon_frame::kFocus: // into focus over the sharp icon
        if (normal)
            normal->set_visible(true);
        tween<Easing::Type2Out>(*this, blurredIcon, Property::_alpha, 100, -100, t2_blurred);
        break;
    case icon_frame::kLabelIn: // the label slides in from the right and fades in
        if (label) {
            label->set_visible(true);
            tween<Easing::Type4Out>(*this, label, Property::_x, label->_x() + d_label, -d_label, t_label);
            tween<Easing::Type2Out>(*this, label, Property::_alpha, 0, 100, t_label);
        }
        break;
    case icon_frame::kSettled: // settled
        if (TrackingScreen* screen = TrackingScreen::of(*this))
            screen->indicatorSettled(kind());
        stop();
        break;
    case icon_frame::kOut: // "out": out of focus
        tween<Easing::Type2In>(*this, blurredIcon, Property::_alpha, 0, 100, t2_blurred);
        break;
    case icon_frame::kLabelOut: // the label leaves to the right, accelerating
        if (label)
            tween<Easing::Type4In>(*this, label, Property::_x, label->_x(), label->_x() + d_label,
                                   t_label + kLabelOutExtraTicks);
        break;
    case icon_frame::kFadeOut: // icon and label fade away
        if (normal)
            normal->set_visible(false);
        tween<Easing::Type4Out>(*this, blurredIcon, Property::_alpha, 100, -100, t1_blurred);
        tween<Easing::Type3Out>(*this, label, Property::_alpha, 100, -100, kLabelFadeOutTicks);
        break;
    case icon_frame::kHandOver: // hand over to the indicator of the new state; the timeline wraps to frame 1
        if (label)
            label->set_x(label_x);
        if (TrackingScreen* screen = TrackingScreen::of(*this))
            screen->indicatorGone(kind());
        break;
    default:
        break;
    }
}

} // namespace horavel::ui
