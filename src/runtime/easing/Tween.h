#pragma once
// A tween changes one property of one clip from a start value by an increment over a
// whole number of ticks, along a curve, and calls back once when a share of its ticks
// has passed. The six curves are the classes Type1 ... Type4Out. A tween may instead
// hand each value to a function of an owner's, which keeps the value itself and shows
// it where it likes (a list's rows, whose display objects come and go).
#include "Engageable.h"

#include <functional>
#include <memory>
#include <optional>

namespace horavel {
class DisplayObject;
namespace Easing {

class EasingController;

// The properties a tween can write; any other name writes nothing.
enum class Property { None, _alpha, _x, _y, _xscale, _yscale };
Property propertyNamed(const char* name);

struct Callback {
    std::weak_ptr<DisplayObject> object; // a removed object gets no call
    std::function<void()> function;
};

class Tween : public Engageable, public std::enable_shared_from_this<Tween> {
  public:
    void engage() override;
    int tick() const { return _tick; }
    int duration() const { return _duration; }

  protected:
    Tween() = default;
    virtual double curve(double t) const = 0;

  public:
    // The construction steps; start<T>() below is the way to make a tween.
    void construct(EasingController& controller, const std::shared_ptr<DisplayObject>& subject,
                   Property property, double init_value, double increment, int duration, Callback callback,
                   std::optional<double> callback_prc);
    // The same, handing each value to `sink` for as long as `owner` is on the stage.
    void constructWriting(EasingController& controller, const std::weak_ptr<DisplayObject>& owner,
                          std::function<void(double)> sink, double init_value, double increment, int duration,
                          Callback callback, std::optional<double> callback_prc);

  private:
    void write(double value) const;

    std::weak_ptr<EasingController> m_controller;
    std::weak_ptr<DisplayObject> _subject_mcl;
    Property _value_to_change = Property::None;
    std::function<void(double)> m_sink; // instead of the property, when set
    double _init_value = 0;
    double _increment = 0;
    int _duration = 1;
    Callback m_callback; // object and function; cleared once made
    double _callback_prc = 100;
    int _tick = 0;
};

// Builds a tween of class T: writes the start value at once and registers it.
// No percentage means 100; 0 is a given percentage, due on the first tick.
template <typename T>
std::shared_ptr<T> start(EasingController& controller, const std::shared_ptr<DisplayObject>& subject_mcl,
                         Property value_to_change, double init_value, double increment, int duration,
                         Callback callback = {}, std::optional<double> callback_prc = std::nullopt)
{
    std::shared_ptr<T> tween(new T());
    tween->construct(controller, subject_mcl, value_to_change, init_value, increment, duration,
                     std::move(callback), callback_prc);
    return tween;
}

// Builds a tween of class T that hands its values to `sink` while `owner` is on the
// stage: the start value at once, then one a tick.
template <typename T>
std::shared_ptr<T> startWriting(EasingController& controller, std::weak_ptr<DisplayObject> owner,
                                std::function<void(double)> sink, double init_value, double increment,
                                int duration, Callback callback = {},
                                std::optional<double> callback_prc = std::nullopt)
{
    std::shared_ptr<T> tween(new T());
    tween->constructWriting(controller, owner, std::move(sink), init_value, increment, duration,
                            std::move(callback), callback_prc);
    return tween;
}

} // namespace Easing
} // namespace horavel
