#pragma once
// What the pointer can reach: buttons and clips. The stage finds the target, does the
// bookkeeping (roll-over and roll-out, the held-button rule, enabled, sounds) and then
// calls one of the hooks below; each kind of object answers them in its own way.
#include "DisplayObject.h"

namespace horavel {

class InteractiveObject : public DisplayObject {
  public:
    // Disabled: deaf to the pointer and silent. Enabling one under a resting pointer
    // rolls it over at once.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool useHandCursor() const { return m_useHandCursor; }
    void setUseHandCursor(bool on);
    bool tabEnabled() const { return m_tabEnabled; }
    void setTabEnabled(bool on);

    // The pointer hooks, called by the stage only while enabled.
    virtual void onPress() {}
    virtual void onRelease() {}
    virtual void onReleaseOutside() {}
    virtual void onRollOver() {}
    virtual void onRollOut() {}

  protected:
    InteractiveObject() = default;
    // This object just became usable: if the pointer rests on it, it rolls over now
    // rather than at the pointer's next move.
    void becameUsable();

  private:
    bool m_enabled = true;
    bool m_useHandCursor = true;
    bool m_tabEnabled = true;
};

} // namespace horavel
