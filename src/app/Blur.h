#pragma once
#include "Picture.h"

#include <QImage>

namespace horavel::app {

// A soft blur made of three box passes (close to a Gaussian), horizontally by
// `radiusX` and vertically by `radiusY` pixels; the picture keeps its size.
QImage blurred(const QImage& source, int radiusX, int radiusY);

// `sharp` blurred inside a transparent margin of `marginX` and `marginY` pixels on each
// side, which gives the blur room to spread.
QImage blurredInMargin(const QImage& sharp, int marginX, int marginY, int radiusX, int radiusY);

// The blurred picture of `sharp` in such a margin, placed at `at` minus the margin,
// blurred when first drawn. Its finer variants are blurred from the sharp picture's
// finer ones, with margin and radii in their own pixels, also when first drawn.
PictureRef blurredPicture(const PictureRef& sharp, int marginX, int marginY, int radiusX, int radiusY,
                          QPointF at = {});

} // namespace horavel::app
