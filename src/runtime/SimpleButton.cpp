#include "SimpleButton.h"

#include "Renderer.h"

namespace horavel {

SimpleButton::SimpleButton(QRectF hitArea, PictureRef picture, std::string rollOverSound,
                           std::string pressSound)
    : m_hitArea(hitArea), m_picture(std::move(picture)), m_rollOverSound(std::move(rollOverSound)),
      m_pressSound(std::move(pressSound))
{
}

QRectF SimpleButton::contentBounds() const
{
    // A hit area alone has no visible extent.
    return m_picture ? m_picture->bounds() : QRectF();
}

void SimpleButton::render(Renderer& r, const RenderState& state) const
{
    if (m_picture && state.transform.mapRect(m_picture->bounds()).intersects(state.clip))
        r.drawPicture(state, *m_picture);
}

} // namespace horavel
