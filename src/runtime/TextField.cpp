#include "TextField.h"

#include "Clip.h"
#include "Face.h"
#include "Library.h"
#include "Renderer.h"
#include "Stage.h"

#include <algorithm>

namespace horavel {

void TextField::changed()
{
    m_glyphs.reset();
    if (m_autosizeLeft) {
        const Face* f = face();
        const double width = (f ? f->textWidth(m_text, m_format.size) : 0) + 2 * kInset;
        if (width != m_width) {
            m_width = width;
            invalidateBounds();
        }
    }
    markDirty();
}

void TextField::setText(const Text& text)
{
    if (!writable() || m_text == text)
        return;
    m_text = text;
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
    invalidateBounds();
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
        if (auto value = p->variable(name))
            setText(*value);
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

double TextField::glyphX(std::size_t index) const
{
    const Face* f = face();
    if (!f)
        return kInset;
    return kInset + f->textWidth(TextView(m_text).substr(0, index), m_format.size);
}

double TextField::baseline() const
{
    const Face* f = face();
    return kInset + (f ? f->ascentUnits() * m_format.size / Face::kUnitsPerEm : m_format.size);
}

void TextField::render(Renderer& r, const RenderState& state) const
{
    // Text wider than the box is cut at its edges.
    RenderState s = state;
    s.clip = state.clip.intersected(state.transform.mapRect(contentBounds()));
    if (s.clip.isEmpty())
        return;
    const Face* f = face();
    const QRgb color = state.tint.value_or(m_format.color);
    Stage* stagePtr = stage();
    const bool focused = stagePtr && stagePtr->focusedField() == this;
    const double lineTop = kInset;
    const double lineHeight =
        f ? (f->ascentUnits() + f->descentUnits()) * m_format.size / Face::kUnitsPerEm : m_format.size;

    if (focused && selectionStart() != selectionEnd()) {
        const double x0 = glyphX(selectionStart()) - m_hscroll;
        const double x1 = glyphX(selectionEnd()) - m_hscroll;
        r.fillRect(s, QRectF(x0, lineTop, x1 - x0, lineHeight), 0x3A6EA5);
    }
    if (f && embedFonts && !m_text.empty()) {
        if (!m_glyphs) {
            QList<quint32> indexes;
            QList<QPointF> positions;
            double x = kInset;
            const double y = baseline();
            // Only what can show in the box: a long text is cut at the right edge.
            const double right = m_hscroll + m_width;
            const double left = m_hscroll - m_format.size * 2;
            for (char16_t c : m_text) {
                if (x > right)
                    break;
                if (x >= left && f->hasGlyph(c) && c != u' ') {
                    indexes.push_back(f->glyphIndex(c));
                    positions.push_back(QPointF(x, y));
                }
                x += f->advance(c, m_format.size);
            }
            QGlyphRun run;
            run.setRawFont(f->atSize(m_format.size));
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            m_glyphs = run;
        }
        if (!m_glyphs->glyphIndexes().isEmpty()) {
            RenderState g = s;
            g.transform = QTransform::fromTranslate(-m_hscroll, 0) * s.transform;
            r.drawGlyphs(g, *m_glyphs, color);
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
    const double total = glyphX(m_text.size()) - kInset;
    if (x - m_hscroll > visible)
        m_hscroll = x - visible;
    if (x < m_hscroll)
        m_hscroll = x;
    m_hscroll = std::clamp(m_hscroll, 0.0, std::max(0.0, total - visible + 1));
    m_glyphs.reset();
}

void TextField::replaceSelection(const Text& with)
{
    const std::size_t a = selectionStart();
    const std::size_t b = selectionEnd();
    m_text.replace(a, b - a, with);
    m_caret = m_anchor = a + with.size();
    keepCaretVisible();
    changed();
}

std::size_t TextField::indexAt(double x) const
{
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        const double mid = (glyphX(i) + glyphX(i + 1)) / 2;
        if (x < mid)
            return i;
    }
    return m_text.size();
}

void TextField::pressAt(QPointF local, bool extend)
{
    if (!m_selectable && !m_editable)
        return;
    const std::size_t at = indexAt(local.x() + m_hscroll);
    setSelection(extend ? m_anchor : at, at);
}

void TextField::handleKey(const KeyEvent& key, Clipboard* clipboard)
{
    if (!writable())
        return;
    const bool hasSelection = selectionStart() != selectionEnd();
    auto move = [&](std::size_t to) { setSelection(key.shift ? m_anchor : to, to); };
    switch (key.key) {
    case Qt::Key_Left:
        move(!key.shift && hasSelection ? selectionStart() : (m_caret > 0 ? m_caret - 1 : 0));
        return;
    case Qt::Key_Right:
        move(!key.shift && hasSelection ? selectionEnd() : std::min(m_caret + 1, m_text.size()));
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
            Text pasted = clipboard->text();
            std::erase_if(pasted, [](char16_t c) { return c == u'\r' || c == u'\n'; });
            replaceSelection(pasted);
        }
        return;
    }
    if (!m_editable)
        return;
    if (key.key == Qt::Key_Backspace) {
        if (!hasSelection && m_caret > 0)
            m_anchor = m_caret - 1;
        replaceSelection(Text());
        return;
    }
    if (key.key == Qt::Key_Delete) {
        if (!hasSelection && m_caret < m_text.size())
            m_anchor = m_caret + 1;
        replaceSelection(Text());
        return;
    }
    Text typed = key.text;
    std::erase_if(typed, [](char16_t c) { return c < 0x20 || c == 0x7F; });
    if (!typed.empty())
        replaceSelection(typed);
}

} // namespace horavel
