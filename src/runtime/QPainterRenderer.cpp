#include "QPainterRenderer.h"

#include <cmath>

namespace horavel {

QPainterRenderer::QPainterRenderer(QPainter& painter) : m_painter(painter)
{
    if (const QPaintDevice* device = painter.device())
        m_ratio = device->devicePixelRatio();
}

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
    const QImage& img = state.tint ? picture.tinted(*state.tint, m_ratio) : picture.imageFor(m_ratio);
    // A picture whose pixels land one to one on whole device pixels stays sharp;
    // fractional, scaled or resampled ones are filtered.
    const QTransform& t = state.transform;
    const double px = (t.dx() + picture.offset().x()) * m_ratio;
    const double py = (t.dy() + picture.offset().y()) * m_ratio;
    const bool whole = t.type() <= QTransform::TxTranslate && img.devicePixelRatio() == m_ratio &&
                       px == std::floor(px) && py == std::floor(py);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, !whole);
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
