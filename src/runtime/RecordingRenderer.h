#pragma once
// Writes down what would be drawn, for tests that check drawing without pixels.
#include "Renderer.h"

#include <vector>

namespace horavel {

struct DrawCall {
    enum Kind { Picture, Glyphs, Rect } kind;
    const horavel::Picture* picture = nullptr;
    QRectF stageRect; // where it lands on the stage
    double opacity = 1;
    std::optional<QRgb> tint;
    QRectF clip;
    int glyphCount = 0;
    std::vector<QPointF>
        glyphPositions{}; // in the field's coordinates (relative to its box when scrolled far)
    QRgb color = 0;
};

class RecordingRenderer final : public Renderer {
  public:
    std::vector<DrawCall> calls;
    void drawPicture(const RenderState& state, const horavel::Picture& picture) override
    {
        calls.push_back({DrawCall::Picture, &picture, state.transform.mapRect(picture.bounds()),
                         state.opacity, state.tint, state.clip});
    }
    void drawGlyphs(const RenderState& state, const QGlyphRun& glyphs, QRgb color) override
    {
        DrawCall c{DrawCall::Glyphs, nullptr,    state.transform.mapRect(glyphs.boundingRect()),
                   state.opacity,    state.tint, state.clip};
        c.glyphCount = static_cast<int>(glyphs.glyphIndexes().size());
        for (const QPointF& p : glyphs.positions())
            c.glyphPositions.push_back(p);
        c.color = color;
        calls.push_back(std::move(c));
    }
    void fillRect(const RenderState& state, const QRectF& rect, QRgb color) override
    {
        DrawCall c{DrawCall::Rect, nullptr,    state.transform.mapRect(rect),
                   state.opacity,  state.tint, state.clip};
        c.color = color;
        calls.push_back(std::move(c));
    }
};

} // namespace horavel
