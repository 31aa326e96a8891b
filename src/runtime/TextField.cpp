#include "TextField.h"

#include "Clip.h"
#include "Face.h"
#include "Library.h"
#include "Renderer.h"
#include "Stage.h"

#include <QChar>

#include <algorithm>

namespace horavel {

void TextField::changed()
{
    m_glyphs.reset();
    if (m_autosizeLeft) {
        const double width = textWidth() + 2 * kInset;
        if (width != m_width) {
            m_width = width;
            invalidate(kBounds);
        }
    }
    markDirty();
}

void TextField::setText(const Text& text)
{
    // Set again and again to what it shows (a total each tick): nothing is made then.
    if (!writable() || m_text == text)
        return;
    m_text = text;
    textChanged();
}

void TextField::shareText(SharedText text)
{
    if (!writable() || text.sameAs(m_text))
        return;
    const bool same = text.sameCharacters(m_text);
    m_text = std::move(text);
    if (!same)
        textChanged();
}

void TextField::textChanged()
{
    textChangedFrom(0);
    m_caret = m_anchor = std::min(m_caret, m_text.size());
    keepCaretVisible();
    changed();
}

void TextField::setSize(double width, double height)
{
    if (!writable())
        return;
    m_width = width;
    m_height = height;
    invalidate(kBounds);
    changed();
}

void TextField::setTextFormat(const TextFormat& format)
{
    if (!writable() || m_format == format)
        return;
    // Switching colour (hover, selection) keeps the face name: no copy of it.
    if (m_format.font != format.font) {
        m_format.font = format.font;
        m_faceKnown = false;
    }
    m_format.size = format.size;
    m_format.color = format.color;
    m_format.bold = format.bold;
    m_format.italic = format.italic;
    changed();
}

void TextField::setAutoSizeLeft(bool on)
{
    m_autosizeLeft = on;
    changed();
}

void TextField::setVariable(const Text& name)
{
    m_variable = name;
    if (Clip* p = parent())
        if (const SharedText* value = p->findVariable(name))
            shareText(*value);
}

const Face* TextField::face() const
{
    Stage* s = stage();
    if (!m_faceKnown || m_faceStage != s) {
        m_face = s && s->library() ? s->library()->face(m_format.font) : nullptr;
        m_faceStage = s;
        m_faceKnown = true;
    }
    return m_face;
}

void TextField::textChangedFrom(std::size_t from)
{
    // A running sum stays true while every character before it is unchanged.
    m_sums.resize(std::min(m_sums.size(), from / kBlock + 1));
    m_glyphs.reset();
}

std::int64_t TextField::unitsBefore(std::size_t index) const
{
    const Face* f = face();
    if (!f)
        return 0;
    if (m_sumsFace != f) {
        m_sums.assign(1, 0);
        m_sumsFace = f;
    }
    index = std::min(index, m_text.size());
    const std::size_t block = index / kBlock;
    while (m_sums.size() <= block) {
        const std::size_t start = (m_sums.size() - 1) * kBlock;
        std::int64_t units = m_sums.back();
        for (std::size_t i = start; i < start + kBlock; ++i)
            units += f->advanceUnits(m_text[i]);
        m_sums.push_back(units);
    }
    std::int64_t units = m_sums[block];
    for (std::size_t i = block * kBlock; i < index; ++i)
        units += f->advanceUnits(m_text[i]);
    return units;
}

template <typename Past> std::size_t TextField::firstIndexWhere(Past&& past) const
{
    // The answer is mostly near the start (a field shows its beginning), and measuring
    // reaches only as far as the indexes asked: the upper bound doubles its way out from
    // the start before the range is halved.
    const std::size_t size = m_text.size();
    std::size_t lo = 0, hi = 0;
    for (std::size_t step = 1; hi < size && !past(hi); step *= 2) {
        lo = hi + 1;
        hi += step;
    }
    hi = std::min(hi, size);
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (past(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

double TextField::glyphX(std::size_t index) const
{
    // Whole font units summed, then scaled once: the same number however it is reached.
    return kInset + textWidthBefore(index);
}

double TextField::textWidthBefore(std::size_t index) const
{
    return face() ? unitsBefore(index) * m_format.size / Face::kUnitsPerEm : 0.0;
}

double TextField::textWidth() const
{
    return textWidthBefore(m_text.size());
}

double TextField::baseline() const
{
    const Face* f = face();
    return kInset + (f ? f->ascentUnits() * m_format.size / Face::kUnitsPerEm : m_format.size);
}

QGlyphRun TextField::layOut(const Face& f, double from, double to, double origin) const
{
    QList<quint32> indexes;
    QList<QPointF> positions;
    const double y = baseline();
    // Positions only grow: the first glyph is found by halving, the rest follow it.
    std::size_t i = firstIndexWhere([&](std::size_t k) { return glyphX(k) >= from; });
    std::int64_t units = unitsBefore(i);
    for (; i < m_text.size(); ++i) {
        const double x = kInset + units * m_format.size / Face::kUnitsPerEm;
        if (x > to)
            break;
        const char16_t c = m_text[i];
        if (Face::draws(c)) {
            indexes.push_back(f.glyphIndex(c));
            positions.push_back(QPointF(x - origin, y));
        }
        units += f.advanceUnits(c);
    }
    QGlyphRun run;
    run.setRawFont(f.atSize(m_format.size));
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

void TextField::render(Renderer& r, const RenderState& state) const
{
    // Text wider than the box is cut at its edges.
    RenderState s = state;
    s.clip = state.clip.intersected(state.transform.mapRect(contentBounds()));
    if (s.clip.isEmpty())
        return;
    // The open window in the box's own coordinates: nothing outside it is laid out.
    bool invertible = false;
    const QRectF seen = s.transform.inverted(&invertible).mapRect(s.clip);
    if (!invertible)
        return;
    const Face* f = face();
    const QRgb color = state.tint.value_or(m_format.color);
    Stage* stagePtr = stage();
    const bool focused = stagePtr && stagePtr->focusedField() == this;
    const double lineTop = kInset;
    const double lineHeight =
        f ? (f->ascentUnits() + f->descentUnits()) * m_format.size / Face::kUnitsPerEm : m_format.size;
    // Glyphs may reach a little beyond their advance: two ems more on each side of the
    // window are laid out, so what shows at its edges is whole.
    const double reach = m_format.size * 2;

    if (focused && selectionStart() != selectionEnd()) {
        // Cut to the window (and some): a selection of a long text is millions of pixels wide.
        const double x0 = glyphX(selectionStart()) - m_hscroll;
        const double x1 = glyphX(selectionEnd()) - m_hscroll;
        const QRectF band =
            QRectF(x0, lineTop, x1 - x0, lineHeight)
                .intersected(QRectF(seen.left() - reach, lineTop, seen.width() + 2 * reach, lineHeight));
        if (!band.isEmpty())
            r.fillRect(s, band, kSelectionColour);
    }
    if (f && m_embedFonts && !m_text.empty()) {
        // Before scrolling: only glyphs starting within the box's scrolled width, and near
        // the window.
        const double from = m_hscroll + std::max(0.0, seen.left()) - reach;
        const double to = m_hscroll + std::min(m_width, seen.right() + reach);
        if (!m_glyphs || m_glyphs->from != from || m_glyphs->to != to) {
            // Far into a long text positions are large numbers; there they are kept relative
            // to the scrolled box, so the painter is handed small ones.
            const double origin = m_hscroll > kFarPositions ? m_hscroll : 0.0;
            m_glyphs = Glyphs{layOut(*f, from, to, origin), from, to, origin};
        }
        if (!m_glyphs->run.glyphIndexes().isEmpty()) {
            RenderState g = s;
            g.transform = QTransform::fromTranslate(m_glyphs->origin - m_hscroll, 0) * s.transform;
            r.drawGlyphs(g, m_glyphs->run, color);
        }
    }
    if (focused && m_editable && stagePtr->caretVisible())
        r.fillRect(s, QRectF(glyphX(m_caret) - m_hscroll, lineTop, 1, lineHeight), color);
}

// --- editing -------------------------------------------------------------------------

void TextField::setSelection(std::size_t anchor, std::size_t caret)
{
    m_anchor = std::min(anchor, m_text.size());
    m_caret = std::min(caret, m_text.size());
    keepCaretVisible();
    markDirty();
}

void TextField::keepCaretVisible()
{
    const double visible = std::max(0.0, m_width - 2 * kInset);
    const double x = glyphX(m_caret) - kInset;
    if (x - m_hscroll > visible)
        m_hscroll = x - visible;
    if (x < m_hscroll)
        m_hscroll = x;
    // The text does not scroll further than its end. Only a scroll needs that bound, and
    // measuring a long text to its end is costly: a field placed with one starts unscrolled.
    if (m_hscroll > 0) {
        const double total = glyphX(m_text.size()) - kInset;
        m_hscroll = std::min(m_hscroll, std::max(0.0, total - visible + 1));
    }
    m_hscroll = std::max(m_hscroll, 0.0);
    m_glyphs.reset();
}

void TextField::replaceText(std::size_t from, std::size_t to, const Text& with)
{
    if (!m_editable || !writable())
        return;
    to = std::min(to, m_text.size());
    from = std::min(from, to);
    setSelection(from, to);
    replaceSelection(keptOfInput(with));
}

Text TextField::keptOfInput(Text text)
{
    // One line, and no zero character: the 8-bit texts the store's commands travel in
    // end at the first one, and would lose everything after it.
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n' || c == u'\0'; });
    return text;
}

void TextField::replaceSelection(const Text& with)
{
    const std::size_t a = selectionStart();
    const std::size_t b = selectionEnd();
    Text edited = m_text.toText(); // others that hold the text keep theirs
    edited.replace(a, b - a, with);
    m_text = std::move(edited);
    textChangedFrom(a);
    m_caret = m_anchor = a + with.size();
    keepCaretVisible();
    changed();
}

std::size_t TextField::indexAt(double x) const
{
    // The first character whose middle lies right of x; middles only grow.
    const std::size_t i = firstIndexWhere([&](std::size_t k) { return x < (glyphX(k) + glyphX(k + 1)) / 2; });
    // Inside a surrogate pair x lay on the right half of its box.
    return splitsPair(i) ? i + 1 : i;
}

bool TextField::splitsPair(std::size_t index) const
{
    return index > 0 && index < m_text.size() && QChar::isHighSurrogate(m_text[index - 1]) &&
           QChar::isLowSurrogate(m_text[index]);
}

std::size_t TextField::before(std::size_t index) const
{
    if (index == 0)
        return 0;
    return splitsPair(index - 1) ? index - 2 : index - 1;
}

std::size_t TextField::after(std::size_t index) const
{
    if (index >= m_text.size())
        return m_text.size();
    return splitsPair(index + 1) ? index + 2 : index + 1;
}

void TextField::setEmbedFonts(bool on)
{
    if (on == m_embedFonts)
        return;
    m_embedFonts = on;
    m_glyphs.reset();
    markDirty();
}

bool TextField::takesKey(const KeyEvent& key) const
{
    if (key.alt)
        return false;
    if (key.ctrl)
        return key.key == Qt::Key_A || key.key == Qt::Key_C || key.key == Qt::Key_V || key.key == Qt::Key_X;
    return true;
}

bool TextField::onPressAt(QPointF local)
{
    if (Stage* s = stage())
        s->setFocus(this);
    pressAt(local, Press::Place);
    return false;
}

void TextField::pressAt(QPointF local, Press press)
{
    if (!m_selectable && !m_editable)
        return;
    const std::size_t at = indexAt(local.x() + m_hscroll);
    setSelection(press == Press::Extend ? m_anchor : at, at);
}

void TextField::handleKey(const KeyEvent& key, Clipboard* clipboard)
{
    if (!writable())
        return;
    const bool hasSelection = selectionStart() != selectionEnd();
    auto move = [&](std::size_t to) { setSelection(key.shift ? m_anchor : to, to); };
    switch (key.key) {
    case Qt::Key_Left:
        move(!key.shift && hasSelection ? selectionStart() : before(m_caret));
        return;
    case Qt::Key_Right:
        move(!key.shift && hasSelection ? selectionEnd() : after(m_caret));
        return;
    case Qt::Key_Home:
        move(0);
        return;
    case Qt::Key_End:
        move(m_text.size());
        return;
    default:
        break;
    }
    if (key.ctrl) {
        if (key.key == Qt::Key_A) {
            setSelection(0, m_text.size());
        } else if ((key.key == Qt::Key_C || key.key == Qt::Key_X) && hasSelection && clipboard) {
            clipboard->setText(m_text.substr(selectionStart(), selectionEnd() - selectionStart()));
            if (key.key == Qt::Key_X && m_editable)
                replaceSelection(Text());
        } else if (key.key == Qt::Key_V && m_editable && clipboard) {
            replaceSelection(keptOfInput(clipboard->text()));
        }
        return;
    }
    if (!m_editable)
        return;
    if (key.key == Qt::Key_Backspace) {
        if (!hasSelection)
            m_anchor = before(m_caret);
        replaceSelection(Text());
        return;
    }
    if (key.key == Qt::Key_Delete) {
        if (!hasSelection)
            m_anchor = after(m_caret);
        replaceSelection(Text());
        return;
    }
    Text typed = key.text;
    std::erase_if(typed, [](char16_t c) { return c < 0x20 || c == 0x7F; });
    if (!typed.empty())
        replaceSelection(typed);
}

} // namespace horavel
