#pragma once
#include "Renderer.h"

#include <QPainter>

namespace horavel {

class QPainterRenderer final : public Renderer {
  public:
    // Draws at the painter's device pixel ratio: pictures from their finer variants,
    // glyphs at the device's resolution; positions and clips stay in stage pixels.
    explicit QPainterRenderer(QPainter& painter);
    void drawPicture(const RenderState& state, const Picture& picture) override;
    void drawGlyphs(const RenderState& state, const QGlyphRun& glyphs, QRgb color) override;
    void fillRect(const RenderState& state, const QRectF& rect, QRgb color) override;

  private:
    void apply(const RenderState& state);
    QPainter& m_painter;
    double m_ratio = 1.0;
    QRectF m_clip;
    bool m_clipSet = false;
};

} // namespace horavel
