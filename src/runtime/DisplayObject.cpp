/*
 * Holds an object's placement and answers questions about its size, position on the stage and
 * pointer use. Numeric writes pass through setNumber(), which drops them on a removed object or an
 * unchanged value, marks the parent's bounds stale when the object moved or scaled, and then
 * reports damage to the stage. Bounds and the interactive answer are recomputed lazily, on the
 * first read after invalidate() set their stale bits.
 */
#include "DisplayObject.h"

#include "Clip.h"
#include "InteractiveObject.h"
#include "Stage.h"
#include "SymbolDef.h"

namespace horavel {

void DisplayObject::markDirty() const
{
    if (m_stage)
        m_stage->damage(*this);
}

double DisplayObject::_width() const
{
    return contentBounds().width() * m_xscale / 100.0;
}

double DisplayObject::_height() const
{
    return contentBounds().height() * m_yscale / 100.0;
}

double DisplayObject::_xmouse() const
{
    if (!m_stage)
        return 0;
    return stageTransform().inverted().map(m_stage->mousePosition()).x();
}

double DisplayObject::_ymouse() const
{
    if (!m_stage)
        return 0;
    return stageTransform().inverted().map(m_stage->mousePosition()).y();
}

QRectF DisplayObject::cachedBounds() const
{
    if (m_stale & kBounds) {
        m_bounds = contentBounds();
        m_stale &= ~kBounds;
    }
    return m_bounds;
}

AccessInfo DisplayObject::describe() const
{
    if (!m_described)
        return {};
    AccessInfo info(m_described->role, m_described->name);
    // Asked afresh on each call; without a predicate the object counts as available.
    info.unavailable = m_described->unavailableWhile && m_described->unavailableWhile();
    return info;
}

void DisplayObject::describeAs(AccessRole role, Text name, std::function<bool()> unavailableWhile)
{
    m_described = std::make_unique<Described>(Described{role, std::move(name), std::move(unavailableWhile)});
}

InteractiveObject* DisplayObject::pressTarget()
{
    InteractiveObject* object = interactive();
    return object && object->isInteractive() ? object : nullptr;
}

QRectF DisplayObject::stageBounds() const
{
    return stageTransform().mapRect(cachedBounds());
}

bool DisplayObject::hasInteractive() const
{
    if (m_stale & kInteractive) {
        m_interactive = computeHasInteractive();
        m_stale &= ~kInteractive;
    }
    return m_interactive;
}

void DisplayObject::invalidate(std::uint8_t stale)
{
    // Keeps other bits, such as the queued-change mark, out of the walk.
    stale &= kBounds | kInteractive;
    for (DisplayObject* o = this; o; o = o->m_parent) {
        // Anything above an object marked already was marked with it.
        if (o != this && (o->m_stale & stale) == stale)
            break;
        // The starting object counts every change, even while already stale, because a cache keyed
        // on the epoch may have been rebuilt without cachedBounds() clearing the bit. Ancestors
        // count only when they turn stale.
        if ((stale & kBounds) && (o == this || !(o->m_stale & kBounds)))
            ++o->m_boundsEpoch;
        o->m_stale |= stale;
    }
}

void DisplayObject::setNumber(double& member, double v, Placing placing)
{
    if (!writable() || member == v)
        return;
    member = v;
    // Only the parent's bounds change: this object's own are in its own coordinates, which
    // position and scale don't affect.
    if (placing == Placing::Moves && m_parent)
        m_parent->invalidate(kBounds);
    markDirty();
}

void DisplayObject::set_x(double v)
{
    setNumber(m_x, v, Placing::Moves);
}

void DisplayObject::set_y(double v)
{
    setNumber(m_y, v, Placing::Moves);
}

void DisplayObject::set_alpha(double v)
{
    setNumber(m_alpha, v, Placing::Stays);
}

void DisplayObject::set_xscale(double v)
{
    setNumber(m_xscale, v, Placing::Moves);
}

void DisplayObject::set_yscale(double v)
{
    setNumber(m_yscale, v, Placing::Moves);
}

void DisplayObject::set_visible(bool v)
{
    if (!writable() || m_visible == v)
        return;
    m_visible = v;
    markDirty();
}

void DisplayObject::set_width(double v)
{
    const double w = contentBounds().width();
    // Content 200 wide set to 50 gets an xscale of 25. Empty content has no width to scale, so the
    // write is ignored.
    if (w > 0)
        set_xscale(v / w * 100.0);
}

void DisplayObject::set_height(double v)
{
    const double h = contentBounds().height();
    if (h > 0)
        set_yscale(v / h * 100.0);
}

void DisplayObject::set_name(Text name)
{
    if (writable())
        m_name = std::move(name);
}

QTransform DisplayObject::localTransform() const
{
    return QTransform(m_xscale / 100.0, 0, 0, m_yscale / 100.0, m_x, m_y);
}

QTransform DisplayObject::stageTransform() const
{
    // Qt applies the left factor first, so the object's own transform must stay leftmost, with
    // each ancestor multiplied on the right.
    QTransform t = localTransform();
    for (const Clip* p = m_parent; p; p = p->parent())
        t = t * p->localTransform();
    return t;
}

void DisplayObject::takePlacement(const Placement& placement, int depthBase)
{
    m_name = placement.name;
    m_x = placement.x;
    m_y = placement.y;
    m_alpha = placement.alpha;
    // Kept as a pointer, so the placement must outlive its use here.
    m_placement = &placement;
    if (placement.clipDepth > 0) {
        m_isMask = true;
        // With a base of 100, a clipDepth of 105 becomes 5, comparable with depth().
        m_clipDepth = placement.clipDepth - depthBase;
    }
}

void DisplayObject::joinParent(Clip& parent, int depth)
{
    m_depth = depth;
    m_parent = &parent;
    m_stage = parent.stage();
}

void DisplayObject::detach()
{
    // From here writable() is false, and with no stage markDirty() does nothing.
    m_removed = true;
    m_parent = nullptr;
    m_stage = nullptr;
}

} // namespace horavel
