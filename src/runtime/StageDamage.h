#pragma once
// What changed on the stage since the last frame, so that a frame is drawn only when
// something visible changed, and then only where: the stage rectangles that held what
// changed, and the objects whose present place is added when the frame is drawn. Too
// many of them, or a change of unknown extent, and the frame is drawn whole.
#include "StageChanges.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace horavel {

class DisplayObject;
class Stage;

class StageDamage {
  public:
    StageDamage(const Stage& stage, ChangeRecord& changes) : m_stage(stage), m_changes(changes) {}
    StageDamage(const StageDamage&) = delete;
    StageDamage& operator=(const StageDamage&) = delete;

    // Whether anything visible changed since the last frame.
    bool needsRender() const { return m_dirty; }
    // `object` draws differently: the next frame redraws where it was last drawn and
    // where it lies by then.
    void damage(const DisplayObject& object);
    // Stage pixels in `area` change (something there was removed).
    void damage(const QRectF& area);
    // Something changed that no one object accounts for: the next frame is drawn whole.
    void damageAll();
    // The focus ring may have moved, shown or gone: the next frame compares where it was
    // drawn with where it is then.
    void ringMayMove();
    // Where the ring was on the last frame; empty when none showed.
    QRectF ringDrawn() const { return m_ringDrawn; }

    // Adds where the changed objects lie now, and the ring's old and new place when it
    // moved to `ring`, remembers them as drawn there and hands over the stage rectangles
    // to redraw: nothing when the frame is to be drawn whole.
    std::optional<std::vector<QRectF>> takeDamage(const QRectF& ring);
    // The frame is drawn: nothing visible has changed since.
    void frameDrawn() { m_dirty = false; }

  private:
    void damageEverything();

    static constexpr std::size_t kMostDamage = 256;
    const Stage& m_stage;
    ChangeRecord& m_changes;
    bool m_dirty = true;
    bool m_damageAll = true;
    std::vector<QRectF> m_damage;
    std::vector<std::weak_ptr<const DisplayObject>> m_damaged;
    QRectF m_ringDrawn;
};

} // namespace horavel
