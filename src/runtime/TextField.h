#pragma once
// A single-line text field drawn with an embedded face: text starts 2 px inside the
// box, glyphs sit at the face's exact advances, and characters the face does not hold
// show as its box. Input fields add a caret, a selection, typing, the clipboard and
// horizontal scrolling.
//
// A text may be millions of characters long. Drawing lays out only the characters that
// can show in the open window, and positions come from running sums of the advances
// kept every few characters, so placing, hit-testing and drawing cost about what the
// visible part costs; only a change of the text reads it through.
#include "InteractiveObject.h"
#include "SharedText.h"
#include "StagePorts.h"
#include "TextFormat.h"

#include <QGlyphRun>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace horavel {

class Face;

class TextField final : public InteractiveObject {
  public:
    static constexpr double kInset = 2.0; // text starts this far inside the box
    // Behind selected text; the focus ring shares it.
    static constexpr QRgb kSelectionColour = 0x3A6EA5;

    // Text is pointed at with the arrow, not the hand.
    TextField() { setUseHandCursor(false); }

    const SharedText& text() const { return m_text; }
    void setText(const Text& text);
    // Shows a text that others may hold too (a variable's value, which may be a whole
    // data file) without a copy of its own; the field copies it only to edit it.
    void shareText(SharedText text);
    void setSize(double width, double height);
    double fieldWidth() const { return m_width; }
    double fieldHeight() const { return m_height; }

    // Applies to the current text and to text typed later.
    void setTextFormat(const TextFormat& format);
    const TextFormat& textFormat() const { return m_format; }

    bool multiline = false; // the interface only uses single-line fields
    // Without embedded faces a field draws no glyphs (its box and selection still show).
    bool embedFonts() const { return m_embedFonts; }
    void setEmbedFonts(bool on);
    void setSelectable(bool on)
    {
        m_selectable = on;
        invalidate(kInteractive);
    }
    bool selectable() const { return m_selectable; }
    void setEditable(bool on)
    {
        m_editable = on;
        invalidate(kInteractive);
    }
    bool isInteractive() const override { return m_selectable || m_editable; }
    // Only a field that takes typing is in the Tab order; one that can only be selected
    // takes the focus from a press alone.
    bool isTabStop() const override { return m_editable; }
    // A field that can be selected or edited takes a press over its box, and with it the
    // focus; the caret goes where it was pressed. Nothing follows the release.
    PointerAnswer answerPointer(QPointF local, PointerUse) const override
    {
        return isInteractive() && hitsLocal(local) ? PointerAnswer::Takes : PointerAnswer::Passes;
    }
    bool takesFocusOnPress() const override { return true; }
    bool onPressAt(QPointF local) override;
    bool editable() const { return m_editable; }
    void setAutoSizeLeft(bool on);
    bool autoSizeLeft() const { return m_autosizeLeft; }

    // Bound to a variable of its parent clip: shows its value.
    void setVariable(const Text& name);
    const Text& variable() const { return m_variable; }

    // Layout in the field's coordinates.
    const Face* face() const;
    double glyphX(std::size_t index) const; // where character `index` starts, before scrolling
    double textWidth() const;               // of the whole text, without the insets
    double baseline() const;
    double hscroll() const { return m_hscroll; }

    // Editing.
    std::size_t caret() const { return m_caret; }
    std::size_t selectionStart() const { return std::min(m_caret, m_anchor); }
    std::size_t selectionEnd() const { return std::max(m_caret, m_anchor); }
    void setSelection(std::size_t anchor, std::size_t caret);
    // Replaces characters [from, to) as pasting over that selection would; only in an
    // editable field. The bounds are clamped to the text.
    void replaceText(std::size_t from, std::size_t to, const Text& with);
    // What a field keeps of text put in whole (a paste, a screen reader's text): line
    // breaks and zero characters go.
    static Text keptOfInput(Text text);
    void handleKey(const KeyEvent& key, Clipboard* clipboard);
    // Whether handleKey acts on the key: typing and the editing keys do, as do Ctrl with
    // A, C, V or X; other combinations with Ctrl or Alt are left to others.
    bool takesKey(const KeyEvent& key) const;
    // A press at a point: the caret goes there, and Extend keeps the selection's anchor.
    enum class Press { Place, Extend };
    void pressAt(QPointF local, Press press);

    QRectF contentBounds() const override { return QRectF(0, 0, m_width, m_height); }
    void render(Renderer& r, const RenderState& state) const override;

  private:
    static constexpr std::size_t kBlock = 64;      // characters between two running sums
    static constexpr double kFarPositions = 65536; // scrolled this far, glyphs are placed from the box

    void changed();
    // The whole text was replaced.
    void textChanged();
    // The text changed from character `from` on: sums and glyphs after it are stale.
    void textChangedFrom(std::size_t from);
    void replaceSelection(const Text& with);
    void keepCaretVisible();
    // Font units before character `index` (at most the text's length), and in pixels.
    std::int64_t unitsBefore(std::size_t index) const;
    double textWidthBefore(std::size_t index) const;
    // The first character index, at most the length, for which `past(index)` holds;
    // `past` must turn true once and stay true.
    template <typename Past> std::size_t firstIndexWhere(Past&& past) const;
    std::size_t indexAt(double x) const;
    // Caret positions: never between the two halves of a surrogate pair, which show as
    // one box.
    bool splitsPair(std::size_t index) const;
    std::size_t before(std::size_t index) const;
    std::size_t after(std::size_t index) const;
    // The glyphs starting between `from` and `to` (before scrolling), placed `origin`
    // further left than they lie.
    QGlyphRun layOut(const Face& f, double from, double to, double origin) const;

    // Shared with whoever else holds the same text.
    SharedText m_text;
    TextFormat m_format{u"", 12, 0x000000};
    double m_width = 100, m_height = 20;
    bool m_editable = false;
    bool m_selectable = true;
    bool m_autosizeLeft = false;
    Text m_variable;
    std::size_t m_caret = 0, m_anchor = 0;
    double m_hscroll = 0;
    // Running sums of the advances in font units: m_sums[k] is the width of the first
    // k * kBlock characters. Extended on demand, cut back when the text changes.
    mutable std::vector<std::int64_t> m_sums{0};
    mutable const Face* m_sumsFace = nullptr;
    // The glyphs last drawn, for the stretch of text they cover; kept until the text,
    // the format, the scrolling or the open window changes.
    struct Glyphs {
        QGlyphRun run;
        double from = 0, to = 0, origin = 0;
    };
    mutable std::optional<Glyphs> m_glyphs;
    bool m_embedFonts = true;
    // The face of the format, found once per font name and stage.
    mutable const Face* m_face = nullptr;
    mutable const Stage* m_faceStage = nullptr;
    mutable bool m_faceKnown = false;
};

} // namespace horavel
