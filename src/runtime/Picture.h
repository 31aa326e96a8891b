#pragma once
// A bitmap with its place in the symbol that shows it. Immutable once made; a picture
// may be made only when first drawn or hit-tested (its size is known before), and
// tinted copies and finer variants for screens with more device pixels per stage pixel
// are made on first use and kept.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace horavel {

class Picture {
  public:
    // Makes the picture `scale` times finer (2 or 3 device pixels per stage pixel);
    // returns a null image when there is no finer source.
    using FinerSource = std::function<QImage(int scale)>;
    // Makes the stage-resolution picture.
    using Maker = std::function<QImage()>;
    static constexpr int kFinestScale = 3;

    Picture(QImage image, QPointF offset = {}, FinerSource finer = {});
    // A picture of `size` made by `make` when first needed; what it makes in another
    // size is not used, and the picture stays transparent.
    Picture(QSize size, Maker make, QPointF offset = {}, FinerSource finer = {});
    // The stage-resolution picture: what hit tests and 1x frames use.
    const QImage& image() const;
    QSize size() const { return m_size; }
    QPointF offset() const { return m_offset; }
    QRectF bounds() const { return QRectF(m_offset, m_size); }
    // The smallest variant scale that does not magnify at a device pixel ratio: 1 at
    // ratio 1 and below, 2 up to 2, then 3.
    static int scaleFor(double ratio);
    // The picture `scale` times finer with its devicePixelRatio set, so it draws over
    // the same stage rectangle; null when there is no finer source or it has the wrong
    // size. Made on first use.
    const QImage& finer(int scale) const;
    // What to draw at a device pixel ratio: the finer variant when there is one, else
    // the stage-resolution picture.
    const QImage& imageFor(double ratio) const;
    // The same shape in one solid colour, keeping the alpha.
    const QImage& tinted(QRgb rgb, double ratio = 1.0) const;
    bool opaqueAt(int x, int y) const;

  private:
    mutable QImage m_image; // premultiplied ARGB32
    mutable Maker m_make;   // set until the picture is made
    QSize m_size;
    QPointF m_offset;
    FinerSource m_finerSource;
    mutable std::map<int, QImage> m_finer;
    mutable std::map<std::pair<QRgb, int>, QImage> m_tinted;
};

using PictureRef = std::shared_ptr<const Picture>;

} // namespace horavel
