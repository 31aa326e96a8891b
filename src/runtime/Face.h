#pragma once
// An embedded type face: glyphs for codes 32 to 126 and metrics in 1/1024 em.
// Glyphs are placed at the advances of the face's own table, scaled exactly, so a
// digit at 10 px advances 4.92 px when the table says 492.
#include "Text.h"

#include <QByteArray>
#include <QRawFont>

#include <array>
#include <map>

namespace horavel {

class Face {
  public:
    static constexpr int kUnitsPerEm = 1024;
    // Reads a TrueType file made with 1024 units per em.
    explicit Face(const QByteArray& fontFile);

    bool isValid() const { return m_valid; }
    bool hasGlyph(char16_t c) const { return c >= 32 && c <= 126 && m_glyph[c - 32] != 0; }
    // Advance in font units; 0 for characters the face does not hold. One look-up: a long
    // text's width is summed character by character.
    int advanceUnits(char16_t c) const { return c < m_advanceByCode.size() ? m_advanceByCode[c] : 0; }
    double advance(char16_t c, double pixelSize) const { return advanceUnits(c) * pixelSize / kUnitsPerEm; }
    double textWidth(TextView text, double pixelSize) const;
    quint32 glyphIndex(char16_t c) const { return hasGlyph(c) ? m_glyph[c - 32] : 0; }
    int ascentUnits() const { return m_ascent; }
    int descentUnits() const { return m_descent; }
    int leadingUnits() const { return m_leading; }
    // The face at a pixel size, for drawing.
    const QRawFont& atSize(double pixelSize) const;

  private:
    QByteArray m_file;
    QRawFont m_design;
    bool m_valid = false;
    std::array<quint32, 95> m_glyph{};
    std::array<int, 95> m_advance{};
    std::array<int, 128> m_advanceByCode{}; // m_advance by character code, 0 without a glyph
    int m_ascent = 0, m_descent = 0, m_leading = 0;
    mutable std::map<double, QRawFont> m_sized;
};

} // namespace horavel
