#include "Face.h"

#include <QtEndian>

#include <algorithm>

namespace horavel {
namespace {

// Reads a big-endian value at `at` of a font table; 0 past its end.
template <typename T> T bigEndian(const QByteArray& table, qsizetype at)
{
    if (at < 0 || at + static_cast<qsizetype>(sizeof(T)) > table.size())
        return 0;
    return qFromBigEndian<T>(table.constData() + at);
}

// The offset of the character map's format 4 subtable for Unicode, or -1.
qsizetype unicodeSubtable(const QByteArray& cmap)
{
    const int tables = bigEndian<quint16>(cmap, 2);
    for (int i = 0; i < tables; ++i) {
        const quint16 platform = bigEndian<quint16>(cmap, 4 + 8 * i);
        const quint16 encoding = bigEndian<quint16>(cmap, 6 + 8 * i);
        const qsizetype at = bigEndian<quint32>(cmap, 8 + 8 * i);
        const bool unicode = (platform == 3 && encoding == 1) || (platform == 0 && encoding == 3);
        if (unicode && bigEndian<quint16>(cmap, at) == 4)
            return at;
    }
    return -1;
}

} // namespace

Face::Face(const QByteArray& fontFile) : m_file(fontFile)
{
    m_design.loadFromData(m_file, kUnitsPerEm, QFont::PreferNoHinting);
    if (!m_design.isValid())
        return;
    // Metrics straight from the tables, in font units: hhea ascender, descender, line gap.
    const QByteArray hhea = m_design.fontTable("hhea");
    m_ascent = bigEndian<qint16>(hhea, 4);
    m_descent = -bigEndian<qint16>(hhea, 6);
    m_leading = bigEndian<qint16>(hhea, 8);
    m_valid = readCharacterMap(m_design.fontTable("cmap"), hhea, m_design.fontTable("hmtx"));
}

bool Face::readCharacterMap(const QByteArray& cmap, const QByteArray& hhea, const QByteArray& hmtx)
{
    const int metrics = bigEndian<quint16>(hhea, 34);
    const qsizetype at = unicodeSubtable(cmap);
    if (metrics == 0 || at < 0)
        return false;
    // Glyphs after the last full metric share its advance.
    auto advanceOf = [&](quint32 glyph) {
        return bigEndian<quint16>(hmtx, 4 * std::min<qsizetype>(glyph, metrics - 1));
    };
    m_boxAdvance = advanceOf(0);
    // Page 0 holds boxes; the page of second halves of surrogate pairs takes no room.
    m_entries.assign(2 * kPage, Entry{0, static_cast<std::uint16_t>(m_boxAdvance)});
    std::fill(m_entries.begin() + kPage, m_entries.end(), Entry{0, 0});
    for (char16_t page = 0xDC; page <= 0xDF; ++page)
        m_pageOf[page] = 1;

    // Format 4: segments of consecutive codes, each mapped by a delta or through an
    // array of glyph indexes.
    const int segments = bigEndian<quint16>(cmap, at + 6) / 2;
    const qsizetype ends = at + 14, starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments, rangeOffsets = deltas + 2 * segments;
    for (int s = 0; s < segments; ++s) {
        const quint32 end = bigEndian<quint16>(cmap, ends + 2 * s);
        const quint32 start = bigEndian<quint16>(cmap, starts + 2 * s);
        const quint16 delta = bigEndian<quint16>(cmap, deltas + 2 * s);
        const quint16 rangeOffset = bigEndian<quint16>(cmap, rangeOffsets + 2 * s);
        for (quint32 c = start; c <= end && c < 0xFFFF; ++c) {
            quint16 glyph = 0;
            if (rangeOffset == 0) {
                glyph = static_cast<quint16>(c + delta);
            } else {
                glyph = bigEndian<quint16>(cmap, rangeOffsets + 2 * s + rangeOffset + 2 * (c - start));
                if (glyph != 0)
                    glyph = static_cast<quint16>(glyph + delta);
            }
            if (glyph == 0 || m_pageOf[c >> 8] == 1)
                continue;
            if (m_pageOf[c >> 8] == 0) {
                m_pageOf[c >> 8] = static_cast<std::uint16_t>(m_entries.size() / kPage);
                m_entries.resize(m_entries.size() + kPage,
                                 Entry{0, static_cast<std::uint16_t>(m_boxAdvance)});
            }
            m_entries[m_pageOf[c >> 8] * kPage + (c & 0xFF)] = Entry{glyph, advanceOf(glyph)};
        }
    }
    return true;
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
