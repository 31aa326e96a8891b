#include "Picture.h"

#include <QPainter>

namespace horavel {

Picture::Picture(QImage image, QPointF offset)
    : m_image(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)), m_offset(offset)
{
}

const QImage& Picture::tinted(QRgb rgb) const
{
    auto it = m_tinted.find(rgb);
    if (it != m_tinted.end())
        return it->second;
    QImage out = m_image;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), QColor::fromRgb(rgb));
    p.end();
    return m_tinted.emplace(rgb, std::move(out)).first->second;
}

bool Picture::opaqueAt(int x, int y) const
{
    if (!m_image.rect().contains(x, y))
        return false;
    return qAlpha(m_image.pixel(x, y)) > 0;
}

} // namespace horavel
