/*
 * Holds a bitmap at stage resolution and derives the rest on demand. Drawing goes through
 * imageFor(), which picks a finer variant or falls back to image(), and tinted() colours whichever
 * of them was picked. The const getters fill mutable caches, so a first call may do real work.
 */
#include "Picture.h"

#include <QPainter>

namespace horavel {

// m_size is read from m_image, so m_image has to stay declared before it.
Picture::Picture(QImage image, QPointF offset, FinerSource finer)
    : m_image(std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied)), m_size(m_image.size()),
      m_offset(offset), m_finerSource(std::move(finer))
{
}

Picture::Picture(QSize size, Maker make, QPointF offset, FinerSource finer)
    : m_make(std::move(make)), m_size(size), m_offset(offset), m_finerSource(std::move(finer))
{
}

const QImage& Picture::image() const
{
    if (m_make) {
        // The maker is moved out and cleared before it runs, so it is called once and what it
        // captured is released afterwards.
        Maker make = std::move(m_make);
        m_make = nullptr;
        QImage made = make().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // size() has already been promised to callers, so a picture of another size gives way to a
        // transparent one.
        if (made.size() != m_size && !m_size.isEmpty()) {
            made = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
            made.fill(Qt::transparent);
        }
        m_image = std::move(made);
    }
    return m_image;
}

int Picture::scaleFor(double ratio)
{
    if (ratio <= 1.0)
        return 1;
    return ratio <= 2.0 ? 2 : kFinestScale;
}

const QImage& Picture::finer(int scale) const
{
    auto it = m_finer.find(scale);
    if (it != m_finer.end())
        return it->second;
    QImage made;
    if (m_finerSource && scale > 1 && !m_size.isEmpty()) {
        // For a 40 by 20 picture at scale 2, only an 80 by 40 result is accepted.
        made = m_finerSource(scale);
        // A variant that would not cover the same stage rectangle is not used: the
        // stage-resolution picture is drawn instead.
        if (made.size() == m_size * scale) {
            made = made.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            made.setDevicePixelRatio(scale);
        } else {
            made = QImage();
        }
    }
    // A null result is kept too, so a missing variant is asked for only once.
    return m_finer.emplace(scale, std::move(made)).first->second;
}

const QImage& Picture::imageFor(double ratio) const
{
    const int scale = scaleFor(ratio);
    if (scale == 1)
        return image();
    const QImage& variant = finer(scale);
    return variant.isNull() ? image() : variant;
}

const QImage& Picture::tinted(QRgb rgb, double ratio) const
{
    const QImage& source = imageFor(ratio);
    // The key uses the scale actually found: at ratio 2 without a finer variant it is 1, sharing
    // the copy made for ratio 1.
    const int scale = static_cast<int>(source.devicePixelRatio());
    auto it = m_tinted.find({rgb, scale});
    if (it != m_tinted.end())
        return it->second;
    // Painted in the image's own pixels, then given back its ratio.
    QImage out = source;
    out.setDevicePixelRatio(1);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), QColor::fromRgb(rgb));
    p.end();
    out.setDevicePixelRatio(scale);
    return m_tinted.emplace(std::make_pair(rgb, scale), std::move(out)).first->second;
}

bool Picture::opaqueAt(int x, int y) const
{
    // Checking against m_size first means a point outside never causes the picture to be made.
    if (!QRect(QPoint(), m_size).contains(x, y))
        return false;
    return qAlpha(image().pixel(x, y)) > 0;
}

} // namespace horavel
