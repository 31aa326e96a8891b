/*
 * Blurs by averaging: boxPass replaces pixels with the mean of their neighbours along one
 * direction, and blurred alternates rows and columns three times. blurredInMargin first sets the
 * picture in a larger transparent one, and blurredPicture wraps that in a Picture whose pixels are
 * made on demand, at normal or finer scale.
 */
#include "Blur.h"

#include <QPainter>

#include <vector>

namespace horavel::app {
namespace {

// One box pass over premultiplied ARGB along rows (horizontal) or columns.
void boxPass(QImage& img, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int w = img.width();
    const int h = img.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    std::vector<QRgb> line(length);
    for (int l = 0; l < lines; ++l) {
        auto px = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(img.scanLine(l))[i]
                              : reinterpret_cast<QRgb*>(img.scanLine(i))[l];
        };
        // The window still needs the old values of pixels already overwritten, so sums are taken
        // from this copy.
        for (int i = 0; i < length; ++i)
            line[i] = px(i);
        int sa = 0, sr = 0, sg = 0, sb = 0;
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return; // transparent beyond the edges
            const QRgb c = line[i];
            sa += sign * qAlpha(c);
            sr += sign * qRed(c);
            sg += sign * qGreen(c);
            sb += sign * qBlue(c);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            // The divisor stays the full window even at the edges, where fewer pixels count, so
            // edges fade. An opaque pixel alone, with radius 1, leaves alpha 255 / 3 = 85 on
            // itself and both neighbours.
            px(i) = qRgba(sr / window, sg / window, sb / window, sa / window);
            // Slides the window one pixel on: with radius 2 at i = 3 it covers 1 to 5, then drops
            // 1 and takes in 6.
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

QImage blurred(const QImage& source, int radiusX, int radiusY)
{
    QImage img = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three passes carry colour at most three radii outwards; what would go past the picture's
    // edge is lost.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(img, radiusX, true);
        boxPass(img, radiusY, false);
    }
    return img;
}

QImage blurredInMargin(const QImage& sharp, int marginX, int marginY, int radiusX, int radiusY)
{
    QImage room(sharp.width() + 2 * marginX, sharp.height() + 2 * marginY,
                QImage::Format_ARGB32_Premultiplied);
    room.fill(Qt::transparent);
    // The painter is a temporary, so painting has ended before `room` is blurred.
    QPainter(&room).drawImage(marginX, marginY, sharp);
    return blurred(room, radiusX, radiusY);
}

PictureRef blurredPicture(const PictureRef& sharp, int marginX, int marginY, int radiusX, int radiusY,
                          QPointF at)
{
    if (!sharp)
        return nullptr;
    // Both lambdas hold their own reference to `sharp`, which keeps it alive until they run.
    auto finer = [=](int scale) {
        QImage source = sharp->finer(scale);
        if (source.isNull())
            return QImage();
        source.setDevicePixelRatio(1); // composed in its own pixels
        return blurredInMargin(source, marginX * scale, marginY * scale, radiusX * scale, radiusY * scale);
    };
    // Blurred when first drawn: most blurred pictures show only on a press.
    auto make = [=] { return blurredInMargin(sharp->image(), marginX, marginY, radiusX, radiusY); };
    return std::make_shared<Picture>(sharp->size() + QSize(2 * marginX, 2 * marginY), make,
                                     at - QPointF(marginX, marginY), finer);
}

} // namespace horavel::app
