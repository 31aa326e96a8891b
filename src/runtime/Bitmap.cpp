#include "Bitmap.h"

#include "RenderState.h"
#include "Renderer.h"

namespace horavel {

void Bitmap::render(Renderer& r, const RenderState& state) const
{
    if (!m_picture)
        return;
    // What lies outside the open window is not drawn at all.
    if (!state.transform.mapRect(m_picture->bounds()).intersects(state.clip))
        return;
    r.drawPicture(state, *m_picture);
}

void ShapeRect::render(Renderer& r, const RenderState& state) const
{
    if (!state.transform.mapRect(m_rect).intersects(state.clip))
        return;
    r.fillRect(state, m_rect, state.tint.value_or(m_color));
}

} // namespace horavel
