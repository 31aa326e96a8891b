#pragma once
#include <memory>

namespace horavel {

// Something the easing controller calls once per tick.
class Engageable {
  public:
    virtual ~Engageable() = default;
    virtual void engage() = 0;
    // True while the steps would change nothing, so the ticks may wait for an event.
    virtual bool restsOnEngage() const { return false; }
};

// The controller's registration side, as seen by objects that register themselves.
// A registry keeps a strong reference for exactly as long as the object is registered.
class EngageRegistry {
  public:
    virtual ~EngageRegistry() = default;
    virtual void register_(std::shared_ptr<Engageable> easing_object) = 0;
    virtual void unregister(const Engageable* easing_object) = 0;
};

} // namespace horavel
