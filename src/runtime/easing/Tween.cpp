#include "Tween.h"

#include "DisplayObject.h"
#include "EasingController.h"

#include <cstring>

namespace horavel::Easing {

Property propertyNamed(const char* name)
{
    struct Entry {
        const char* name;
        Property property;
    };
    static const Entry entries[] = {{"_alpha", Property::_alpha},
                                    {"_x", Property::_x},
                                    {"_y", Property::_y},
                                    {"_xscale", Property::_xscale},
                                    {"_yscale", Property::_yscale}};
    for (const Entry& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return e.property;
    return Property::None;
}

void Tween::construct(EasingController& controller, const std::shared_ptr<DisplayObject>& subject,
                      Property property, double init_value, double increment, int duration, Callback callback,
                      std::optional<double> callback_prc)
{
    // Store the arguments. A tick count below 1 could never end; it counts as 1.
    m_controller = controller.weak_from_this();
    _subject_mcl = subject;
    _value_to_change = property;
    _init_value = init_value;
    _increment = increment;
    _duration = duration < 1 ? 1 : duration;
    m_callback = std::move(callback);
    // No percentage means the last tick.
    _callback_prc = callback_prc.value_or(100);
    // The clip jumps to the start value before the next tick.
    write(_init_value);
    // Counting starts now; from the next tick the controller steps it.
    _tick = 0;
    controller.register_(shared_from_this());
}

void Tween::constructWriting(EasingController& controller, const std::weak_ptr<DisplayObject>& owner,
                             std::function<void(double)> sink, double init_value, double increment,
                             int duration, Callback callback, std::optional<double> callback_prc)
{
    m_sink = std::move(sink);
    // The owner stands where the subject would: nothing is written once it has gone.
    construct(controller, owner.lock(), Property::None, init_value, increment, duration, std::move(callback),
              callback_prc);
}

void Tween::write(double value) const
{
    const auto subject = _subject_mcl.lock();
    if (!subject)
        return; // a removed clip ignores writes by itself
    if (m_sink) {
        if (!subject->isRemoved())
            m_sink(value);
        return;
    }
    switch (_value_to_change) {
    case Property::_alpha:
        subject->set_alpha(value);
        break;
    case Property::_x:
        subject->set_x(value);
        break;
    case Property::_y:
        subject->set_y(value);
        break;
    case Property::_xscale:
        subject->set_xscale(value);
        break;
    case Property::_yscale:
        subject->set_yscale(value);
        break;
    case Property::None:
        break;
    }
}

void Tween::engage()
{
    // Keeps this tween alive until the step is over, whatever the callback unregisters.
    const std::shared_ptr<Tween> self = shared_from_this();
    // One tick further along the curve.
    ++_tick;
    const double t = static_cast<double>(_tick) / _duration;
    // The value comes from the start, the increment and the tick, never from the clip.
    write(_init_value + _increment * curve(t));
    // Due by the share of ticks, once; not on an object that has been removed.
    if (100 * t >= _callback_prc && m_callback.function && !m_callback.object.expired()) {
        Callback callback = std::move(m_callback);
        m_callback = {};
        const auto receiver = callback.object.lock();
        if (receiver && !receiver->isRemoved())
            callback.function();
    }
    // Done: leave the controller after the end value and the callback.
    if (_tick == _duration)
        if (auto controller = m_controller.lock())
            controller->unregister(this);
}

} // namespace horavel::Easing
