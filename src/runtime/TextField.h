#pragma once
// A single-line text field drawn with an embedded face: text starts 2 px inside the
// box, glyphs sit at the face's exact advances, and characters the face does not hold
// stay in the text but are drawn nowhere. Input fields add a caret, a selection,
// typing, the clipboard and horizontal scrolling.
#include "DisplayObject.h"
#include "StagePorts.h"
#include "TextFormat.h"

#include <QGlyphRun>

#include <optional>

namespace horavel {

class Face;

class TextField final : public DisplayObject {
public:
    static constexpr double kInset = 2.0; // text starts this far inside the box

    TextField() = default;

    const Text& text() const { return m_text; }
    void setText(const Text& text);
    void setSize(double width, double height);
    double fieldWidth() const { return m_width; }
    double fieldHeight() const { return m_height; }

    // Applies to the current text and to text typed later.
    void setTextFormat(const TextFormat& format);
    const TextFormat& textFormat() const { return m_format; }

    bool multiline = false; // the interface only uses single-line fields
    bool embedFonts = true;
    void setSelectable(bool on)
    {
        m_selectable = on;
        invalidateInteractive();
    }
    bool selectable() const { return m_selectable; }
    void setEditable(bool on)
    {
        m_editable = on;
        invalidateInteractive();
    }
    bool isInteractive() const override { return m_selectable || m_editable; }
    bool editable() const { return m_editable; }
    void setAutoSizeLeft(bool on);
    bool autoSizeLeft() const { return m_autosizeLeft; }

    // Bound to a variable of its parent clip: shows its value.
    void setVariable(const Text& name);
    const Text& variable() const { return m_variable; }

    // Layout in the field's coordinates.
    const Face* face() const;
    double glyphX(std::size_t index) const; // where character `index` starts, before scrolling
    double baseline() const;
    double hscroll() const { return m_hscroll; }

    // Editing.
    std::size_t caret() const { return m_caret; }
    std::size_t selectionStart() const { return std::min(m_caret, m_anchor); }
    std::size_t selectionEnd() const { return std::max(m_caret, m_anchor); }
    void setSelection(std::size_t anchor, std::size_t caret);
    void handleKey(const KeyEvent& key, Clipboard* clipboard);
    void pressAt(QPointF local, bool extend);

    QRectF contentBounds() const override { return QRectF(0, 0, m_width, m_height); }
    void render(Renderer& r, const RenderState& state) const override;

private:
    void changed();
    void replaceSelection(const Text& with);
    void keepCaretVisible();
    std::size_t indexAt(double x) const;

    Text m_text;
    TextFormat m_format{u"", 12, 0x000000};
    double m_width = 100, m_height = 20;
    bool m_editable = false;
    bool m_selectable = true;
    bool m_autosizeLeft = false;
    Text m_variable;
    std::size_t m_caret = 0, m_anchor = 0;
    double m_hscroll = 0;
    mutable std::optional<QGlyphRun> m_glyphs; // laid out on first draw after a change
    // The face of the format, found once per font name and stage.
    mutable const Face* m_face = nullptr;
    mutable const Stage* m_faceStage = nullptr;
    mutable bool m_faceKnown = false;
};

} // namespace horavel
