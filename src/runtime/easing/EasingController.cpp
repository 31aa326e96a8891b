#include "EasingController.h"

#include "Clip.h"
#include "Stage.h"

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
        // Its pass comes first in every tick, whenever the other per-tick handlers
        // started listening: they read what its tweens have just set.
        if (Stage* stage = root.stage())
            stage->runFirstEachTick(*driver);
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
    // Hold the objects until the list is whole again: removing an object's last
    // reference here runs its destructor, which must not happen in the middle of it.
    std::vector<std::shared_ptr<Engageable>> removed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _easing_objects.size(); ++i) {
        if (_easing_objects[i].get() == easing_object) {
            removed.push_back(std::move(_easing_objects[i]));
            // An engaged entry of the leading run leaves it one shorter.
            if (m_pass && i < m_pass->doneUpTo)
                --m_pass->doneUpTo;
        } else {
            if (kept != i)
                _easing_objects[kept] = std::move(_easing_objects[i]);
            ++kept;
        }
    }
    _easing_objects.resize(kept);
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
    Pass pass;
    // The pass that was under way, if this one runs inside it, is under way again after.
    struct Under {
        Pass*& current;
        Pass* const outer;
        ~Under() { current = outer; }
    } under{m_pass, m_pass};
    m_pass = &pass;
    std::size_t i = 0;
    std::size_t n = _easing_objects.size();
    // Each object is engaged at most once a pass, in the order of the list. When an
    // engage changes the list's length the scan starts over, skipping what it engaged,
    // so a removal cannot make it miss what moved up; a change that keeps the length
    // leaves the scan where it is.
    while (i < n) {
        std::shared_ptr<Engageable> object = _easing_objects[i]; // alive through its engage
        if (pass.engaged.insert(object.get()).second) {
            pass.held.push_back(object);
            object->engage();
        }
        if (_easing_objects.size() != n)
            i = 0;
        else
            ++i;
        n = _easing_objects.size();
        // Starting over, or going on, past the run of engaged entries at the front.
        while (pass.doneUpTo < n && pass.engaged.count(_easing_objects[pass.doneUpTo].get()) != 0)
            ++pass.doneUpTo;
        i = std::max(i, pass.doneUpTo);
    }
}

} // namespace horavel::Easing
