#pragma once
#include "Renderer.h"

#include <QPainter>

namespace horavel {

class QPainterRenderer final : public Renderer {
  public:
    explicit QPainterRenderer(QPainter& painter) : m_painter(painter) {}
    void drawPicture(const RenderState& state, const Picture& picture) override;
    void drawGlyphs(const RenderState& state, const QGlyphRun& glyphs, QRgb color) override;
    void fillRect(const RenderState& state, const QRectF& rect, QRgb color) override;

  private:
    void apply(const RenderState& state);
    QPainter& m_painter;
    QRectF m_clip;
    bool m_clipSet = false;
};

} // namespace horavel
