#include "EasingController.h"

#include "Clip.h"

#include <algorithm>

namespace horavel::Easing {

std::shared_ptr<EasingController> EasingController::create(Clip& root)
{
    std::shared_ptr<EasingController> controller(new EasingController());
    auto driver = root.createEmptyMovieClip(u"easing_controller_mcl", root.getNextHighestDepth());
    if (driver) {
        std::weak_ptr<EasingController> weak = controller;
        driver->enterFrameHandler = [weak] {
            if (auto c = weak.lock())
                c->enterFrame();
        };
        driver->restHandler = [weak] {
            const auto c = weak.lock();
            return !c || c->rests();
        };
        driver->listenEnterFrame();
    }
    return controller;
}

void EasingController::register_(std::shared_ptr<Engageable> easing_object)
{
    if (easing_object)
        _easing_objects.push_back(std::move(easing_object));
}

void EasingController::unregister(const Engageable* easing_object)
{
    if (!easing_object)
        return;
    // Hold the object until the scan is over: removing its last reference here may
    // run its destructor, which must not happen in the middle of the list surgery.
    std::vector<std::shared_ptr<Engageable>> removed;
    std::size_t i = 0;
    while (i < _easing_objects.size()) {
        if (_easing_objects[i].get() == easing_object) {
            removed.push_back(std::move(_easing_objects[i]));
            _easing_objects.erase(_easing_objects.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
}

bool EasingController::isRegistered(const Engageable* object) const
{
    return std::any_of(_easing_objects.begin(), _easing_objects.end(),
                       [&](const auto& o) { return o.get() == object; });
}

bool EasingController::rests() const
{
    return std::all_of(_easing_objects.begin(), _easing_objects.end(),
                       [](const auto& o) { return o->restsOnEngage(); });
}

void EasingController::enterFrame()
{
    // Nothing engaged yet in this pass.
    // Held strongly, so that no address is reused while the pass compares identities.
    std::vector<std::shared_ptr<Engageable>> engaged;
    std::size_t i = 0;
    std::size_t n = _easing_objects.size();
    // Scan, restarting whenever the list's length changes under us.
    while (i < n) {
        std::shared_ptr<Engageable> object = _easing_objects[i]; // alive through its engage
        if (std::find(engaged.begin(), engaged.end(), object) == engaged.end()) {
            engaged.push_back(object);
            object->engage();
        }
        if (_easing_objects.size() != n)
            i = 0;
        else
            ++i;
        n = _easing_objects.size();
    }
}

} // namespace horavel::Easing
