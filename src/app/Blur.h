#pragma once
#include <QImage>

namespace horavel::app {

// A soft blur made of three box passes (close to a Gaussian), horizontally by
// `radiusX` and vertically by `radiusY` pixels; the picture keeps its size.
QImage blurred(const QImage& source, int radiusX, int radiusY);

} // namespace horavel::app
