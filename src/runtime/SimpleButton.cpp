/*
 * A button made of a hit rectangle and an optional picture. Its press and roll-over hooks start
 * their sound and then call the handler, while drawing uses the picture alone.
 */
#include "SimpleButton.h"

#include "Renderer.h"
#include "Stage.h"

namespace horavel {

SimpleButton::SimpleButton(QRectF hitArea, PictureRef picture, std::string rollOverSound,
                           std::string pressSound)
    : m_hitArea(hitArea), m_picture(std::move(picture)), m_rollOverSound(std::move(rollOverSound)),
      m_pressSound(std::move(pressSound))
{
}

void SimpleButton::playSound(const std::string& linkageName) const
{
    if (Stage* s = stage())
        s->startSound(linkageName);
}

void SimpleButton::onPress()
{
    playSound(m_pressSound);
    call(on.press);
}

void SimpleButton::onRollOver()
{
    playSound(m_rollOverSound);
    call(on.rollOver);
}

QRectF SimpleButton::contentBounds() const
{
    // A hit area alone has no visible extent.
    return m_picture ? m_picture->bounds() : QRectF();
}

void SimpleButton::render(Renderer& r, const RenderState& state) const
{
    // The bounds are mapped to the stage, where the clip is given, and a picture wholly outside it
    // is skipped.
    if (m_picture && state.transform.mapRect(m_picture->bounds()).intersects(state.clip))
        r.drawPicture(state, *m_picture);
}

QRectF SimpleButton::focusRingArea() const
{
    // Without a picture contentBounds() is null, and the union is then just the hit area.
    return stageTransform()
        .mapRect(contentBounds().united(m_hitArea))
        .adjusted(-kRingClearance, -kRingClearance, kRingClearance, kRingClearance);
}

} // namespace horavel
