#include "DisplayObject.h"

#include "Clip.h"
#include "Stage.h"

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
    if (!m_boundsValid) {
        m_bounds = contentBounds();
        m_boundsValid = true;
    }
    return m_bounds;
}

QRectF DisplayObject::stageBounds() const
{
    return stageTransform().mapRect(cachedBounds());
}

void DisplayObject::invalidateBounds()
{
    m_boundsValid = false;
    ++m_boundsEpoch;
    for (Clip* p = m_parent; p && p->m_boundsValid; p = p->m_parent) {
        p->m_boundsValid = false;
        ++p->m_boundsEpoch;
    }
}

bool DisplayObject::hasInteractive() const
{
    if (!m_interactiveValid) {
        m_interactive = computeHasInteractive();
        m_interactiveValid = true;
    }
    return m_interactive;
}

void DisplayObject::invalidateInteractive()
{
    m_interactiveValid = false;
    for (Clip* p = m_parent; p && p->m_interactiveValid; p = p->m_parent)
        p->m_interactiveValid = false;
}

void DisplayObject::setNumber(double& member, double v, Placing placing)
{
    if (!writable() || member == v)
        return;
    member = v;
    if (placing == Placing::Moves && m_parent)
        m_parent->invalidateBounds();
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
    QTransform t = localTransform();
    for (const Clip* p = m_parent; p; p = p->parent())
        t = t * p->localTransform();
    return t;
}

void DisplayObject::detach()
{
    m_removed = true;
    m_parent = nullptr;
    m_stage = nullptr;
}

} // namespace horavel
