/*
 * Each setter acts only on a real change and then marks the object dirty, and enabling also asks
 * the stage to look again at what the pointer rests on.
 */
#include "InteractiveObject.h"

#include "Stage.h"

namespace horavel {

void InteractiveObject::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    markDirty(); // the pointer's shape over it may change with the next frame
    if (on)
        becameUsable();
}

void InteractiveObject::setUseHandCursor(bool on)
{
    if (on == m_useHandCursor)
        return;
    m_useHandCursor = on;
    markDirty();
}

void InteractiveObject::setTabEnabled(bool on)
{
    if (on == m_tabEnabled)
        return;
    m_tabEnabled = on;
    markDirty();
}

QRectF InteractiveObject::focusRingArea() const
{
    return stageBounds().adjusted(-kRingClearance, -kRingClearance, kRingClearance, kRingClearance);
}

void InteractiveObject::becameUsable()
{
    // An object off the stage or already removed has no hover to recheck.
    if (Stage* s = stage(); s && !isRemoved())
        s->recheckHover(*this);
}

} // namespace horavel
