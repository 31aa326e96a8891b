#include "Face.h"

#include <QtEndian>
#include <cmath>

namespace horavel {
namespace {

// Reads a big-endian value at `at` of a font table.
template <typename T> T be(const QByteArray& table, int at)
{
    if (at < 0 || at + static_cast<int>(sizeof(T)) > table.size())
        return 0;
    return qFromBigEndian<T>(table.constData() + at);
}

} // namespace

Face::Face(const QByteArray& fontFile) : m_file(fontFile)
{
    m_design.loadFromData(m_file, kUnitsPerEm, QFont::PreferNoHinting);
    if (!m_design.isValid())
        return;
    // Metrics straight from the tables, in font units: hhea ascender, descender, line gap.
    const QByteArray hhea = m_design.fontTable("hhea");
    m_ascent = be<qint16>(hhea, 4);
    m_descent = -be<qint16>(hhea, 6);
    m_leading = be<qint16>(hhea, 8);
    for (char16_t c = 32; c <= 126; ++c) {
        const QList<quint32> idx = m_design.glyphIndexesForString(QString(QChar(c)));
        const quint32 glyph = idx.isEmpty() ? 0 : idx.first();
        m_glyph[c - 32] = glyph;
        if (glyph != 0 || c == u' ') {
            const QList<QPointF> adv = m_design.advancesForGlyphIndexes(QList<quint32>{glyph});
            m_advance[c - 32] = adv.isEmpty() ? 0 : static_cast<int>(std::lround(adv.first().x()));
        }
    }
    for (char16_t c = 32; c <= 126; ++c)
        m_advanceByCode[c] = hasGlyph(c) ? m_advance[c - 32] : 0;
    m_valid = true;
}

double Face::textWidth(TextView text, double pixelSize) const
{
    long units = 0;
    for (char16_t c : text)
        units += advanceUnits(c);
    return units * pixelSize / kUnitsPerEm;
}

const QRawFont& Face::atSize(double pixelSize) const
{
    auto it = m_sized.find(pixelSize);
    if (it == m_sized.end()) {
        QRawFont f;
        f.loadFromData(m_file, pixelSize, QFont::PreferNoHinting);
        it = m_sized.emplace(pixelSize, std::move(f)).first;
    }
    return it->second;
}

} // namespace horavel
