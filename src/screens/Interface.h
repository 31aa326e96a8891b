#pragma once
// What every interface class reaches through the stage: the project store `data` and
// the easing controller, both kept by the interface's context.
#include "AppContext.h"
#include "easing/Tween.h"

#include <functional>
#include <memory>

namespace horavel::ui {

// Null when the object has left the stage.
inline Data* store(const DisplayObject& self)
{
    const AppContext* context = AppContext::of(self.stage());
    return context ? context->store() : nullptr;
}

inline Easing::EasingController* easing(const DisplayObject& self)
{
    AppContext* context = AppContext::of(self.stage());
    return context ? &context->controller() : nullptr;
}

// Starts a tween of class T on a clip's property, through the one controller.
template <typename T>
std::shared_ptr<T> tween(const DisplayObject& self, const std::shared_ptr<DisplayObject>& subject,
                         Easing::Property property, double from, double by, int ticks,
                         Easing::Callback callback = {}, std::optional<double> percent = std::nullopt)
{
    Easing::EasingController* controller = easing(self);
    if (!controller)
        return nullptr;
    return Easing::start<T>(*controller, subject, property, from, by, ticks, std::move(callback), percent);
}

// Starts a tween of class T whose values go to `sink` for as long as `self` is on the
// stage.
template <typename T>
std::shared_ptr<T> tweenWriting(DisplayObject& self, std::function<void(double)> sink, double from, double by,
                                int ticks, Easing::Callback callback = {},
                                std::optional<double> percent = std::nullopt)
{
    Easing::EasingController* controller = easing(self);
    if (!controller)
        return nullptr;
    return Easing::startWriting<T>(*controller, self.weak_from_this(), std::move(sink), from, by, ticks,
                                   std::move(callback), percent);
}

// Stops the tween a handle holds (if any) and empties the handle.
template <typename T> void interrupt(const DisplayObject& self, std::shared_ptr<T>& handle)
{
    if (handle)
        if (Easing::EasingController* controller = easing(self))
            controller->unregister(handle.get());
    handle.reset();
}

// A handler that calls a member of `self` with the given arguments, and does nothing
// once `self` has left the stage (a button's hit area may outlive its screen's logic).
template <typename T, typename Fn, typename... Args>
std::function<void()> whileAlive(T& self, Fn fn, Args... args)
{
    std::weak_ptr<DisplayObject> weak = self.weak_from_this();
    T* raw = &self;
    return [weak, raw, fn, args...] {
        if (auto alive = weak.lock(); alive && !alive->isRemoved())
            (raw->*fn)(args...);
    };
}

// A tween callback on `self`; the tween itself skips it once `self` is removed.
template <typename T, typename Fn> Easing::Callback callback(T& self, Fn fn)
{
    return {self.weak_from_this(), whileAlive(self, fn)};
}

// The number in an instance name, e.g. 2 of "btn_2_mcl" (part `index` when split at "_").
int numberInName(const Text& name, int index);

} // namespace horavel::ui
