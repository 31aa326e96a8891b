#include "StageDamage.h"

#include "DisplayObject.h"

namespace horavel {

void StageDamage::damage(const DisplayObject& object)
{
    m_dirty = true;
    m_changes.note();
    if (m_damageAll || object.changeQueued())
        return;
    if (m_damaged.size() >= kMostDamage) {
        damageEverything();
        return;
    }
    // Where it was drawn is known now; where it lies is asked when the frame is drawn,
    // after every change of the tick.
    object.setChangeQueued(true);
    if (!object.lastDrawn().isEmpty())
        m_damage.push_back(object.lastDrawn());
    m_damaged.push_back(object.weak_from_this());
}

void StageDamage::damage(const QRectF& area)
{
    m_dirty = true;
    m_changes.note();
    if (m_damageAll || area.isEmpty())
        return;
    if (m_damage.size() >= kMostDamage)
        damageEverything();
    else
        m_damage.push_back(area);
}

void StageDamage::damageAll()
{
    m_dirty = true;
    m_damageAll = true;
    m_changes.note();
}

void StageDamage::ringMayMove()
{
    m_dirty = true; // the ring's place is added when the frame is drawn
    m_changes.note();
}

void StageDamage::damageEverything()
{
    m_damageAll = true;
    for (const auto& weak : m_damaged)
        if (const auto object = weak.lock())
            object->setChangeQueued(false);
    m_damaged.clear();
    m_damage.clear();
}

std::optional<std::vector<QRectF>> StageDamage::takeDamage(const QRectF& ring)
{
    std::vector<QRectF> areas;
    areas.swap(m_damage);
    // The ring goes from where it was to where its object lies now.
    if (ring != m_ringDrawn) {
        areas.push_back(m_ringDrawn);
        areas.push_back(ring);
        m_ringDrawn = ring;
    }
    for (const auto& weak : m_damaged) {
        const auto object = weak.lock();
        if (!object)
            continue;
        object->setChangeQueued(false);
        if (!object->isRemoved() && object->stage() == &m_stage) {
            object->setLastDrawn(object->stageBounds());
            areas.push_back(object->lastDrawn());
        }
    }
    m_damaged.clear();
    const bool whole = m_damageAll;
    m_damageAll = false;
    if (whole)
        return std::nullopt;
    return areas;
}

} // namespace horavel
