#pragma once
// Where a frame is drawn: a QPainter in the app, a recording in tests.
#include "Picture.h"
#include "RenderState.h"

#include <QGlyphRun>

namespace horavel {

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void drawPicture(const RenderState& state, const Picture& picture) = 0;
    // Glyphs at their positions (baseline points) in the state's coordinates.
    virtual void drawGlyphs(const RenderState& state, const QGlyphRun& glyphs, QRgb color) = 0;
    virtual void fillRect(const RenderState& state, const QRectF& rect, QRgb color) = 0;
};

} // namespace horavel
