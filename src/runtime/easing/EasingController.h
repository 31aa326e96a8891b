#pragma once
// Calls `engage` once per tick on every registered object, in order of registration,
// through a driver clip on the root. Holds each object strongly while it is registered.
#include "Engageable.h"

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace horavel {
class Clip;
namespace Easing {

class EasingController final : public EngageRegistry, public std::enable_shared_from_this<EasingController> {
  public:
    // Creates the controller and its driver clip `easing_controller_mcl` on `root`, at the
    // next free depth above everything the root holds now; its pass is the first per-tick
    // handler of the stage.
    static std::shared_ptr<EasingController> create(Clip& root);

    void register_(std::shared_ptr<Engageable> easing_object) override;
    // Removes every occurrence; an unknown or empty object changes nothing.
    void unregister(const Engageable* easing_object) override;
    void unregister(const std::shared_ptr<Engageable>& easing_object) { unregister(easing_object.get()); }
    // One engage pass; the driver clip calls it once per tick.
    void enterFrame();

    std::size_t size() const { return _easing_objects.size(); }
    bool isRegistered(const Engageable* object) const;
    // True when no registered object would change anything in a pass.
    bool rests() const;

  private:
    EasingController() = default;
    // What a pass has engaged so far, held strongly so that no address is reused while
    // it compares identities, and how many leading entries of the list are engaged
    // already: a scan that starts over after the list changed length continues from
    // there, since nothing before it is left to engage.
    struct Pass {
        std::vector<std::shared_ptr<Engageable>> held;
        std::unordered_set<const Engageable*> engaged;
        std::size_t doneUpTo = 0;
    };
    std::vector<std::shared_ptr<Engageable>> _easing_objects;
    Pass* m_pass = nullptr; // the pass under way, if any
};

} // namespace Easing
} // namespace horavel
