#pragma once
#include <QRectF>
#include <QRgb>
#include <QTransform>

#include <optional>

namespace horavel {

// What a parent hands down while drawing: where, how opaque, in which tint, and the
// stage rectangle that masks leave open.
struct RenderState {
    QTransform transform;
    double opacity = 1.0;
    std::optional<QRgb> tint;
    QRectF clip;
};

// Draw opacity of a clip's _alpha: above 100 draws as 100, below 0 as 0.
inline double drawOpacity(double alpha)
{
    return alpha <= 0 ? 0.0 : (alpha >= 100 ? 1.0 : alpha / 100.0);
}

} // namespace horavel
