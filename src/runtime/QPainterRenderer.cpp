#include "QPainterRenderer.h"

#include <cmath>

namespace horavel {

void QPainterRenderer::apply(const RenderState& state)
{
    // Clip in stage pixels, set only when it changes: most layers share one.
    if (!m_clipSet || state.clip != m_clip) {
        m_painter.setTransform(QTransform());
        m_painter.setClipRect(state.clip);
        m_clip = state.clip;
        m_clipSet = true;
    }
    m_painter.setTransform(state.transform);
    m_painter.setOpacity(state.opacity);
}

void QPainterRenderer::drawPicture(const RenderState& state, const Picture& picture)
{
    apply(state);
    // Whole-pixel placements stay sharp; fractional or scaled ones are filtered.
    const QTransform& t = state.transform;
    const double px = t.dx() + picture.offset().x();
    const double py = t.dy() + picture.offset().y();
    const bool whole = t.type() <= QTransform::TxTranslate && px == std::floor(px) && py == std::floor(py);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, !whole);
    const QImage& img = state.tint ? picture.tinted(*state.tint) : picture.image();
    m_painter.drawImage(picture.offset(), img);
}

void QPainterRenderer::drawGlyphs(const RenderState& state, const QGlyphRun& glyphs, QRgb color)
{
    apply(state);
    m_painter.setPen(QColor::fromRgb(color));
    m_painter.drawGlyphRun(QPointF(0, 0), glyphs);
}

void QPainterRenderer::fillRect(const RenderState& state, const QRectF& rect, QRgb color)
{
    apply(state);
    m_painter.fillRect(rect, QColor::fromRgb(color));
}

} // namespace horavel
