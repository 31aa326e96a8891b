#pragma once
// A bitmap with its place in the symbol that shows it. Immutable once loaded; tinted
// copies are made on first use and kept.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <map>
#include <memory>

namespace horavel {

class Picture {
  public:
    Picture(QImage image, QPointF offset = {});
    const QImage& image() const { return m_image; }
    QPointF offset() const { return m_offset; }
    QRectF bounds() const { return QRectF(m_offset, m_image.size()); }
    // The same shape in one solid colour, keeping the alpha.
    const QImage& tinted(QRgb rgb) const;
    bool opaqueAt(int x, int y) const;

  private:
    QImage m_image; // premultiplied ARGB32
    QPointF m_offset;
    mutable std::map<QRgb, QImage> m_tinted;
};

using PictureRef = std::shared_ptr<const Picture>;

} // namespace horavel
