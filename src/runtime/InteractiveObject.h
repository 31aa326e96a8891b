#pragma once
// What the pointer can reach: buttons, clips and text fields. Each answers for itself
// whether it takes a point; the stage finds the target, does the bookkeeping (roll-over
// and roll-out, the held-button rule, enabled, sounds) and then calls one of the hooks
// below; each kind of object answers them in its own way.
#include "DisplayObject.h"

namespace horavel {

struct KeyEvent;

// One turn of the wheel or a touchpad's scroll, as the stage hands it on: `lines` from
// a notched wheel (notches times the desktop's lines per notch, fractions for a fine
// wheel), `pixels` from a device that scrolls by pixels. Positive moves the content
// down, towards its start.
struct WheelDelta {
    double lines = 0;
    double pixels = 0;
};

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

    InteractiveObject* interactive() final { return this; }

    // Whether a press on it moves the keyboard focus to it (it then sets the focus
    // itself); a press anywhere else takes the focus away.
    virtual bool takesFocusOnPress() const { return false; }
    // Whether it acts on the wheel, where it takes the wheel's point.
    virtual bool takesWheel() const { return false; }

    // Whether Tab stops here (while it is enabled and tab-enabled): by default what a
    // pointer can press.
    virtual bool isTabStop() const { return isInteractive(); }
    // A key while Tab has put the focus here and it shows; returns whether it used the
    // key. Space, unused, presses the object as the pointer would.
    virtual bool onKeyDown(const KeyEvent& key)
    {
        (void)key;
        return false;
    }
    // The outer edge of its focus ring on the stage; empty for none. By default a little
    // clear of its box.
    virtual QRectF focusRingArea() const;
    static constexpr double kRingClearance = 3;

    // The pointer hooks, called by the stage only while enabled. A press comes with its
    // point; it returns whether the release is to be reported too (onRelease or
    // onReleaseOutside), which by default calls onPress and follows the release.
    virtual bool onPressAt(QPointF local)
    {
        (void)local;
        onPress();
        return true;
    }
    virtual void onPress() {}
    virtual void onRelease() {}
    virtual void onReleaseOutside() {}
    virtual void onRollOver() {}
    virtual void onRollOut() {}
    virtual void onWheel(const WheelDelta&) {}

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
