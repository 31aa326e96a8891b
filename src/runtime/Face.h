#pragma once
// An embedded type face: its glyphs by character code and metrics in 1/1024 em.
// Glyphs are placed at the advances of the face's own table, scaled exactly, so a
// digit at 10 px advances 4.8 px when the table says 492.
//
// A character the face does not hold is drawn as the face's box (glyph 0) and takes
// the box's advance, so it shows and the caret can pass it. A surrogate pair is one
// such character: its first half takes the box, its second half takes no room and
// draws nothing.
#include "Text.h"

#include <QByteArray>
#include <QRawFont>

#include <cstdint>
#include <map>
#include <vector>

namespace horavel {

class Face {
  public:
    static constexpr int kUnitsPerEm = 1024;
    // Reads a TrueType file made with 1024 units per em.
    explicit Face(const QByteArray& fontFile);

    bool isValid() const { return m_valid; }
    bool hasGlyph(char16_t c) const { return entry(c).glyph != 0; }
    // Advance in font units: the glyph's, or the box's for a character the face does not
    // hold. One look-up: a long text's width is summed character by character.
    int advanceUnits(char16_t c) const { return entry(c).advance; }
    double advance(char16_t c, double pixelSize) const { return advanceUnits(c) * pixelSize / kUnitsPerEm; }
    double textWidth(TextView text, double pixelSize) const;
    // The glyph that shows `c`: its own, or 0, the box.
    quint32 glyphIndex(char16_t c) const { return entry(c).glyph; }
    // Whether `c` puts a glyph on the screen: the blank and the second half of a
    // surrogate pair do not.
    static bool draws(char16_t c) { return c != u' ' && (c < 0xDC00 || c > 0xDFFF); }
    int boxAdvanceUnits() const { return m_boxAdvance; }
    int ascentUnits() const { return m_ascent; }
    int descentUnits() const { return m_descent; }
    int leadingUnits() const { return m_leading; }
    // The face at a pixel size, for drawing.
    const QRawFont& atSize(double pixelSize) const;

  private:
    struct Entry {
        std::uint16_t glyph = 0;   // 0: the face lacks the character
        std::uint16_t advance = 0; // in font units
    };
    static constexpr std::size_t kPage = 256;
    // Every character code has an entry: the high byte picks a page of 256, pages the
    // face has no glyph in share one page of boxes.
    const Entry& entry(char16_t c) const { return m_entries[m_pageOf[c >> 8] * kPage + (c & 0xFF)]; }
    bool readCharacterMap(const QByteArray& cmap, const QByteArray& hhea, const QByteArray& hmtx);

    QByteArray m_file;
    QRawFont m_design;
    bool m_valid = false;
    std::vector<std::uint16_t> m_pageOf = std::vector<std::uint16_t>(kPage, 0);
    std::vector<Entry> m_entries = std::vector<Entry>(kPage); // no room, no glyph until read
    int m_boxAdvance = 0;
    int m_ascent = 0, m_descent = 0, m_leading = 0;
    mutable std::map<double, QRawFont> m_sized;
};

} // namespace horavel
