/*
 * Tests how a one-line text field measures, draws, scrolls and edits its text, by comparing it
 * with the advance widths of two faces. The fixture starts a stage on an empty main symbol and
 * puts one field on it, and each test then drives that field directly or through simulated clicks,
 * keys and a clipboard. Results are read in two ways: as glyph positions caught by a recording
 * renderer, or as pixels of a rendered frame. Positions follow one rule: a 2 px margin, then the
 * sum of the advances before the character, times the font size, over 1024.
 */
#include "RecordingRenderer.h"
#include "StageHarness.h"
#include "TextField.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace horavel::test {
namespace {

class TextTest : public ::testing::Test {
  protected:
    // Declared before the field so that it is destroyed after it; the stage it holds must be
    // started before a field can be created on it.
    StageHarness h;
    std::shared_ptr<TextField> field;
    void SetUp() override
    {
        auto main = std::make_shared<SymbolDef>("main");
        main->finalize();
        h.start(main);
        // The box covers x 10 to 100 and y 20 to 36 on the stage. Tests rely on these numbers: a
        // click at (20, 25) lands inside it, and stage positions are the field's own positions
        // plus 10.
        field = h.stage->root().createTextField(u"f_tf", 1, 10, 20, 90, 16);
        field->setTextFormat({u"DINMittelschrift", 10, 0x000000});
    }
    // Renders the stage once and returns the positions from the first glyph call, or an empty list
    // if nothing drew glyphs. They are in the field's own coordinates, not the stage's: the first
    // character sits at x 2.0 although the field stands at 10. That is why they compare directly
    // with glyphX.
    std::vector<QPointF> glyphPositions()
    {
        RecordingRenderer rec;
        h.stage->render(rec);
        for (const auto& c : rec.calls)
            if (c.kind == DrawCall::Glyphs)
                return c.glyphPositions;
        return {};
    }
};

TEST_F(TextTest, FaceMetricsAreExact)
{
    // Widths are in units of 1024 to the font size, so a digit of 492 units at 10 px is 4.80 px
    // wide. Colon and blank share a width in either face, which later tests need.
    const Face& narrow = *narrowFace();
    const Face& sans = *sansFace();
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        EXPECT_EQ(narrow.advanceUnits(d), 492);
        EXPECT_EQ(sans.advanceUnits(d), 569);
    }
    EXPECT_EQ(narrow.advanceUnits(u':'), 246);
    EXPECT_EQ(narrow.advanceUnits(u' '), 246);
    EXPECT_EQ(sans.advanceUnits(u':'), 285);
    EXPECT_EQ(sans.advanceUnits(u' '), 285);
    EXPECT_NEAR(narrow.advance(u'/', 10), 3.3, 0.001);
    EXPECT_EQ(narrow.ascentUnits(), 961);
    EXPECT_EQ(narrow.descentUnits(), 256);
    EXPECT_EQ(narrow.leadingUnits(), 193);
    EXPECT_EQ(sans.ascentUnits(), 975);
    EXPECT_EQ(sans.descentUnits(), 219);
    EXPECT_EQ(sans.leadingUnits(), 170);
    for (char16_t c = 32; c <= 126; ++c)
        EXPECT_TRUE(narrow.hasGlyph(c) || c == u' ');
    // Blanks beyond ASCII keep the forced widths.
    EXPECT_EQ(narrow.advanceUnits(u'\u00A0'), 246);
    EXPECT_EQ(sans.advanceUnits(u'\u00A0'), 285);
    EXPECT_EQ(narrow.advanceUnits(u'\u2007'), 492);
    EXPECT_EQ(sans.advanceUnits(u'\u2007'), 569);
}

TEST_F(TextTest, FacesHoldWindows1252GreekAndCyrillic)
{
    for (const auto& face : {narrowFace(), sansFace()}) {
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char16_t c = fromWindows1252(static_cast<unsigned char>(byte));
            if (c > 0x9F) { // the five undefined bytes give control characters
                EXPECT_TRUE(face->hasGlyph(c)) << std::hex << int(c);
            }
        }
        for (char16_t c : Text(u"\u0100\u017F\u0218\u021B\u0386\u03A9\u03C9\u03CE\u0401\u0416\u044F\u0451"
                               u"\u0490\u04E9\u1EA0\u1EF9\u2116\u20AC\u0301"))
            EXPECT_TRUE(face->hasGlyph(c)) << std::hex << int(c);
        // Accented letters keep their base letter's advance.
        EXPECT_EQ(face->advanceUnits(u'\u00E9'), face->advanceUnits(u'e'));
        EXPECT_EQ(face->advanceUnits(u'\u00D6'), face->advanceUnits(u'O'));
        EXPECT_FALSE(face->hasGlyph(u'\u65E5'));
        EXPECT_FALSE(face->hasGlyph(u'\uE000'));
        EXPECT_GT(face->boxAdvanceUnits(), 0);
        EXPECT_EQ(face->advanceUnits(u'\u65E5'), face->boxAdvanceUnits());
        // The first half carries the whole box width and the second half nothing, so summing
        // widths unit by unit gives a surrogate pair the width of one box without looking at its
        // neighbour.
        EXPECT_EQ(face->advanceUnits(char16_t{0xD83D}), face->boxAdvanceUnits()); // a pair's first half
        EXPECT_EQ(face->advanceUnits(char16_t{0xDE00}), 0);                       // and its second
    }
}

TEST_F(TextTest, DigitsSitAtExactFractionalAdvancesTwoPixelsIn)
{
    field->setText(u"12 34");
    const auto pos = glyphPositions();
    ASSERT_EQ(pos.size(), 4u);              // the blank draws nothing
    const double digit = 492 * 10.0 / 1024; // 4.8 px
    const double blank = 246 * 10.0 / 1024; // 2.4 px
    EXPECT_DOUBLE_EQ(pos[0].x(), 2.0);
    EXPECT_DOUBLE_EQ(pos[1].x(), 2.0 + digit);
    EXPECT_DOUBLE_EQ(pos[2].x(), 2.0 + 2 * digit + blank);
    EXPECT_DOUBLE_EQ(pos[3].x(), 2.0 + 3 * digit + blank);
    // The baseline lies one ascent below the 2 px top margin: 2 + 961 * 10 / 1024 = 11.38.
    EXPECT_DOUBLE_EQ(pos[0].y(), 2.0 + 961 * 10.0 / 1024);
}

// Replacing colons by blanks, as a blinking clock does, must not move the digits. This holds
// because colon and blank are equally wide in a face: 246 units in the narrow one and 285 in the
// other.
TEST_F(TextTest, ColonAndBlankFormsKeepEveryDigitInPlace)
{
    for (const Text& face : {Text(u"DINMittelschrift"), Text(u"Helvetica 55 Roman")}) {
        field->setTextFormat({face, face == u"DINMittelschrift" ? 10.0 : 16.0, 0});
        field->setText(u"12:34:56");
        const auto colons = glyphPositions();
        field->setText(u"12 34 56");
        const auto blanks = glyphPositions();
        ASSERT_EQ(colons.size(), 8u);
        ASSERT_EQ(blanks.size(), 6u);
        // Blanks produce no glyph while colons do, so the six digits of the blank form are matched
        // to places in the eight-glyph form, where glyphs 2 and 5 are the colons.
        const std::size_t digitsInColonForm[] = {0, 1, 3, 4, 6, 7};
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(blanks[i].x(), colons[digitsInColonForm[i]].x()) << toAscii(face);
    }
}

TEST_F(TextTest, CharactersOutsideTheFaceShowAsItsBox)
{
    field->setText(u"a\u00E9b\u65E5c");
    EXPECT_EQ(field->text(), u"a\u00E9b\u65E5c");
    const Face& f = *narrowFace();
    const auto pos = glyphPositions();
    ASSERT_EQ(pos.size(), 5u);
    // Four widths are enough for five glyphs, since a position depends on the characters before it
    // and not on its own. The loop's guard on i keeps it from reading a fifth.
    const int units[] = {f.advanceUnits(u'a'), f.advanceUnits(u'\u00E9'), f.advanceUnits(u'b'),
                         f.boxAdvanceUnits()};
    int before = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(pos[i].x(), 2.0 + before * 10.0 / 1024) << i;
        EXPECT_DOUBLE_EQ(field->glyphX(i), pos[i].x()) << i;
        if (i < 4)
            before += units[i];
    }
}

// Dark pixels of a frame within a rectangle, and where they reach.
struct Ink {
    // Starts as a null rectangle, which QRect's union ignores, so the first dark pixel sets the
    // box. With no ink it stays null, and callers check the count before trusting its edges.
    int count = 0;
    QRect box;
};

Ink inkIn(const QImage& image, const QRect& area)
{
    Ink ink;
    // Clipped to the image, because reading a pixel outside a QImage is not valid and a caller's
    // cell may reach past the frame.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                ++ink.count;
                ink.box |= QRect(x, y, 1, 1);
            }
    return ink;
}

// Pixels that differ between two frames outside `except`, and inside it.
std::pair<int, int> differences(const QImage& a, const QImage& b, const QRect& except)
{
    int outside = 0, inside = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++(except.contains(x, y) ? inside : outside);
    return {outside, inside};
}

struct FaceAtSize {
    const char16_t* name;
    double size;
};
const FaceAtSize kFaces[] = {{u"DINMittelschrift", 10}, {u"Helvetica 55 Roman", 16}};

class NamesBeyondAscii : public TextTest {
  protected:
    void SetUp() override
    {
        TextTest::SetUp();
        // The fixture's 16 px of height could not hold the 48 px characters drawn below. The
        // height of 60 is repeated in cell(), so change the two together.
        field->setSize(400, 60);
    }
    // Character `i`'s advance as stage columns (the field stands at x 10, y 20).
    QRect cell(std::size_t i)
    {
        // Rounded outwards so that partly covered columns count. A first digit of the narrow face
        // at 10 px spans 12 to 16.80 on the stage, giving left 12, right 17 and a width of 5.
        // Reading glyphX(i + 1) also works for the last character, as the position after the text
        // is defined. Scrolling is not taken into account.
        const int left = static_cast<int>(std::floor(10 + field->glyphX(i)));
        const int right = static_cast<int>(std::ceil(10 + field->glyphX(i + 1)));
        return QRect(left, 20, right - left, 60);
    }
};

TEST_F(NamesBeyondAscii, AccentedLettersDrawTheirOwnGlyphsInThePlainLettersPlace)
{
    struct Case {
        const char16_t* accented;
        const char16_t* plain;
        std::size_t at;
    };
    const Case cases[] = {
        {u"Caf\u00E9", u"Cafe", 3},
        {u"M\u00FCller", u"Muller", 1},
        {u"Se\u00F1or", u"Senor", 2},
        {u"Zo\u00EB", u"Zoe", 2},
    };
    for (const auto& face : kFaces) {
        field->setTextFormat({face.name, face.size, 0x000000});
        for (const Case& c : cases) {
            SCOPED_TRACE(toAscii(Text(face.name)) + " " + toAscii(Text(c.plain)));
            field->setText(c.plain);
            const QImage plain = h.frame();
            const QRect letter = cell(c.at);
            // Holds one position more than there are characters, the last being the end of the
            // text, so a changed width of the final letter shows too, as with the last letter of
            // the first case.
            std::vector<double> xs;
            for (std::size_t i = 0; i <= field->text().size(); ++i)
                xs.push_back(field->glyphX(i));
            field->setText(c.accented);
            const QImage accented = h.frame();
            for (std::size_t i = 0; i < xs.size(); ++i)
                EXPECT_EQ(field->glyphX(i), xs[i]) << i;
            // Only the letter changed, and it gained ink above the plain one: its accent.
            const auto [outside, inside] = differences(plain, accented, letter.adjusted(-1, 0, 1, 0));
            EXPECT_EQ(outside, 0);
            EXPECT_GT(inside, 3);
            const Ink was = inkIn(plain, letter), is = inkIn(accented, letter);
            ASSERT_GT(was.count, 0);
            EXPECT_LT(is.box.top(), was.box.top());
        }
    }
}

TEST_F(NamesBeyondAscii, CyrillicAndGreekNamesShowEveryLetter)
{
    for (const auto& face : kFaces) {
        field->setTextFormat({face.name, face.size, 0x000000});
        for (const Text& name : {Text(u"Пётр Ильич Чайковский"), Text(u"Αθηνά Παπαδοπούλου")}) {
            field->setText(name);
            const QImage image = h.frame();
            for (std::size_t i = 0; i < name.size(); ++i) {
                if (name[i] == u' ')
                    continue;
                SCOPED_TRACE(toAscii(Text(face.name)) + " letter " + std::to_string(i));
                EXPECT_TRUE(field->face()->hasGlyph(name[i]));
                EXPECT_GT(field->face()->advanceUnits(name[i]), 0);
                EXPECT_GT(inkIn(image, cell(i)).count, 0);
            }
        }
    }
}

TEST_F(NamesBeyondAscii, CharacterOutsideEveryFaceDrawsAHollowBoxAsTallAsACapital)
{
    for (const auto& face : kFaces) {
        SCOPED_TRACE(toAscii(Text(face.name)));
        // At 48 px the outline is thick enough to probe one pixel inside its edge, and the middle
        // stays far enough from the sides to be blank.
        field->setTextFormat({face.name, 48, 0x000000});
        field->setText(u"H");
        const Ink capital = inkIn(h.frame(), cell(0));
        field->setText(u"\u65E5");
        EXPECT_EQ(glyphPositions().size(), 1u);
        const QImage box = h.frame();
        const Ink ink = inkIn(box, cell(0));
        ASSERT_GT(ink.count, 0);
        const QRect b = ink.box;
        EXPECT_NEAR(b.height(), capital.box.height(), 1);
        EXPECT_EQ(b.bottom(), capital.box.bottom()); // on the baseline
        EXPECT_GT(b.width(), 8);
        // A ring: ink along every side, none in the middle.
        const QPoint mid = b.center();
        EXPECT_GT(qGray(box.pixel(mid)), 200);
        EXPECT_LT(qGray(box.pixel(b.left() + 1, mid.y())), 160);
        EXPECT_LT(qGray(box.pixel(b.right() - 1, mid.y())), 160);
        EXPECT_LT(qGray(box.pixel(mid.x(), b.top() + 1)), 160);
        EXPECT_LT(qGray(box.pixel(mid.x(), b.bottom() - 1)), 160);
        // A character beyond the 16-bit range is one box in the same place, not two.
        field->setText(u"\U0001F600");
        EXPECT_EQ(glyphPositions().size(), 1u);
        // The two frames must match completely: the empty rectangle excludes nothing, so the first
        // count covers the whole image.
        EXPECT_EQ(differences(box, h.frame(), QRect()).first, 0);
    }
}

TEST_F(NamesBeyondAscii, CaretAndPointerPassABoxAsOneCharacter)
{
    field->setEditable(true);
    h.click(20, 25);
    ASSERT_EQ(h.stage->focusedField(), field.get());
    h.type(u"a\U0001F600b"); // the emoji arrives as its two halves
    ASSERT_EQ(field->text(), u"a\U0001F600b");
    // The text is four units long: the letter at 0, the pair at 1 and 2, the other letter at 3.
    // The first half takes the box's full width, so positions 2 and 3 coincide and the pair adds
    // one box between 1 and 3.
    const double box = narrowFace()->boxAdvanceUnits() * 10.0 / 1024;
    EXPECT_DOUBLE_EQ(field->glyphX(3) - field->glyphX(1), box);
    EXPECT_DOUBLE_EQ(field->glyphX(2), field->glyphX(3));

    // Starting from caret 4, the arrow keys step over index 2, which lies inside the pair. The
    // fourth step selects the pair from 3 back to 1, and the plain Right after it collapses the
    // selection to its end at 3 and does not move on to 4.
    const struct {
        int key;
        bool shift;
        std::size_t caret;
    } steps[] = {{Qt::Key_Left, false, 3},  {Qt::Key_Left, false, 1},  {Qt::Key_Right, false, 3},
                 {Qt::Key_Left, true, 1},   {Qt::Key_Right, false, 3}, {Qt::Key_Home, false, 0},
                 {Qt::Key_Right, false, 1}, {Qt::Key_Right, false, 3}};
    for (const auto& step : steps) {
        h.key(step.key, {}, false, step.shift);
        EXPECT_EQ(field->caret(), step.caret) << step.key;
    }
    // The caret stands at 3, right behind the pair, so one Backspace must take both units.
    // Removing one would leave a lone half in the text. Delete is checked from the other side
    // below.
    h.key(Qt::Key_Backspace);
    EXPECT_EQ(field->text(), u"ab");
    EXPECT_EQ(field->caret(), 1u);
    h.type(u"\U0001F600");
    h.key(Qt::Key_Left);
    h.key(Qt::Key_Delete);
    EXPECT_EQ(field->text(), u"ab");

    // A press on the box's right half puts the caret after the pair, on its left half
    // before it.
    field->setText(u"a\U0001F600b");
    // Clicks are in stage coordinates, hence the field's x of 10. The pair's midpoint decides the
    // side, and the caret lands on 3 or 1 but not on 2.
    h.click(10 + field->glyphX(1) + 0.75 * box, 25);
    EXPECT_EQ(field->caret(), 3u);
    h.click(10 + field->glyphX(1) + 0.25 * box, 25);
    EXPECT_EQ(field->caret(), 1u);
}

TEST_F(TextTest, AutosizeLeftFitsTheText)
{
    field->setAutoSizeLeft(true);
    field->setText(u"0000");
    // Four digits of 4.80 px plus the 2 px margin on both sides make 23.22. The left edge stays at
    // 10, so the field grows to the right.
    EXPECT_DOUBLE_EQ(field->fieldWidth(), 4 * (492 * 10.0 / 1024) + 4);
    EXPECT_EQ(field->_x(), 10);
}

TEST_F(TextTest, FormatAppliesToTheCurrentTextAndColourReachesTheGlyphs)
{
    field->setText(u"abc");
    field->setTextFormat({u"DINMittelschrift", 10, 0xFFFFFF});
    RecordingRenderer rec;
    h.stage->render(rec);
    ASSERT_FALSE(rec.calls.empty());
    // Looks at the last recorded call, which is the field's text.
    EXPECT_EQ(rec.calls.back().color, 0xFFFFFFu);
}

TEST_F(TextTest, BoundFieldShowsItsParentsVariable)
{
    h.stage->root().setVariable(u"project", u"Alpha");
    field->setVariable(u"project");
    EXPECT_EQ(field->text(), u"Alpha");
    h.stage->root().setVariable(u"project", u"Beta");
    EXPECT_EQ(field->text(), u"Beta");
}

// A data file's text is shown from its Windows-1252 bytes: the characters they encode,
// laid out, drawn and copied as the same text in UTF-16 would be.
TEST_F(TextTest, FieldShowsWindows1252BytesAsTheCharactersTheyEncode)
{
    const Text wide = u"Caf\u00E9 \u20AC 12:30";
    field->setText(wide);
    const std::vector<QPointF> widePositions = glyphPositions();
    ASSERT_FALSE(widePositions.empty());
    // The six bytes of "input=" are skipped by the offset below. The spaces after the two escapes
    // matter: a hexadecimal escape runs on as long as hexadecimal digits follow.
    const auto bytes = std::make_shared<const std::string>("input=Caf\xE9 \x80 12:30");
    field->shareText(SharedText::windows1252(bytes, 6));
    EXPECT_EQ(field->text(), wide);
    // Same address, so the field reads the data in place and no copy was made. The shared pointer
    // handed over keeps those bytes alive as long as they are shown.
    EXPECT_EQ(field->text().windows1252Bytes().data(), bytes->data() + 6);
    EXPECT_EQ(glyphPositions(), widePositions);
    h.click(20, 25);
    // The third argument of key() holds the shortcut modifier and the fourth one Shift. Selecting
    // and copying work here although the field was not made editable.
    h.key(Qt::Key_A, {}, true);
    h.key(Qt::Key_C, {}, true);
    EXPECT_EQ(h.clipboard.content, wide);
    EXPECT_EQ(field->text().substr(3, 3), u"\u00E9 \u20AC");
}

TEST_F(TextTest, BoundFieldSharesItsVariableAndCopiesItOnlyToEdit)
{
    Clip& root = h.stage->root();
    root.setVariable(u"project", u"Alpha");
    field->setVariable(u"project");
    // One text, not two: the field shows the variable's own characters.
    EXPECT_TRUE(field->text().sameAs(*root.findVariable(u"project")));
    // Typing changes the field only.
    field->setEditable(true);
    h.click(20, 25);
    h.key(Qt::Key_End);
    h.type(u"!");
    EXPECT_EQ(field->text(), u"Alpha!");
    EXPECT_EQ(root.variable(u"project"), u"Alpha");
    // A new value of the variable replaces what was typed: the binding outlasts the edit, and
    // "Alpha!" is dropped.
    root.setVariable(u"project", u"Beta");
    EXPECT_EQ(field->text(), u"Beta");
    // Taking the variable away leaves what the field shows whole.
    EXPECT_EQ(root.takeVariable(u"project"), u"Beta");
    EXPECT_FALSE(root.variable(u"project"));
    EXPECT_EQ(field->text(), u"Beta");
}

TEST_F(TextTest, EditingKeysAndClipboard)
{
    field->setEditable(true);
    h.click(20, 25);
    ASSERT_EQ(h.stage->focusedField(), field.get());
    h.type(u"Hello");
    EXPECT_EQ(field->text(), u"Hello");
    // Backspace at the end leaves "Hell", and Delete at the start then leaves "ell".
    h.key(Qt::Key_Backspace);
    h.key(Qt::Key_Home);
    h.key(Qt::Key_Delete);
    EXPECT_EQ(field->text(), u"ell");
    h.key(Qt::Key_End);
    h.type(u"o w\u00F6rld");
    EXPECT_EQ(field->text(), u"ello w\u00F6rld");
    h.key(Qt::Key_Left, {}, false, true);
    h.key(Qt::Key_Left, {}, false, true);
    h.key(Qt::Key_C, {}, true);
    EXPECT_EQ(h.clipboard.content, u"ld");
    h.key(Qt::Key_A, {}, true);
    h.key(Qt::Key_X, {}, true);
    EXPECT_EQ(field->text(), u"");
    EXPECT_EQ(h.clipboard.content, u"ello w\u00F6rld");
    h.clipboard.content = u"line\r\nbreak";
    h.key(Qt::Key_V, {}, true);
    EXPECT_EQ(field->text(), u"linebreak");
    h.key(Qt::Key_Return, u"\r"); // control characters are not typed
    EXPECT_EQ(field->text(), u"linebreak");
}

// Text put in whole, by a paste or a screen reader, keeps one line and no zero
// character, wherever it lands; other characters stay as they came.
TEST_F(TextTest, PastedAndSetTextLosesLineBreaksAndZeroCharacters)
{
    field->setEditable(true);
    h.click(20, 25);
    // The length is passed explicitly because a zero character would otherwise end the text at
    // index 2. The ten units run up to the "f". Dropping the zero, the return and the line feed
    // leaves seven, which is also where the caret ends.
    const Text withZero(u"ab\0cd\r\n\tef\0", 10);
    h.clipboard.content = withZero;
    h.key(Qt::Key_V, {}, true);
    EXPECT_EQ(field->text(), u"abcd\tef");
    EXPECT_EQ(field->caret(), 7u);
    // The second argument is the end of the range, not its length: "cd" at 2 to 4 gives way to the
    // cleaned "XY". The caret goes to 2 + 2 = 4, counted from the cleaned text and not from the
    // five units passed in.
    field->replaceText(2, 4, Text(u"\0X\nY\0", 5));
    EXPECT_EQ(field->text(), u"abXY\tef");
    EXPECT_EQ(field->caret(), 4u);
}

TEST_F(TextTest, LongTextScrollsToKeepTheCaretInTheBox)
{
    field->setEditable(true);
    h.click(20, 25);
    h.type(Text(40, u'8'));
    EXPECT_GT(field->hscroll(), 0);
    // Forty digits end at 2 + 192.19 = 194.19 px, while the visible part ends at 88, so the scroll
    // must be at least 106.19. The small tolerance absorbs rounding.
    EXPECT_LE(field->glyphX(field->caret()) - field->hscroll(), field->fieldWidth() - 2 + 1e-9);
    h.key(Qt::Key_Home);
    EXPECT_EQ(field->hscroll(), 0);
    // Replaced by a text that fits, from the far end, the field shows it from its start.
    h.key(Qt::Key_End);
    ASSERT_GT(field->hscroll(), 0);
    h.key(Qt::Key_A, {}, true);
    // Typing replaces the selected text. The new one needs about 10 px, so a scroll offset kept
    // from the old text would push it out of view.
    h.type(u"88");
    EXPECT_EQ(field->hscroll(), 0);
}

// "8: " repeated: a digit of 492 units, then a colon and a blank of 246 each.
Text periodicText(std::size_t length)
{
    Text text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(u"8: "[i % 3]);
    return text;
}

// Where character k of periodicText starts at 10 px.
double periodicX(std::size_t k)
{
    // Three characters take 984 units. For k = 64 that is 21 whole groups and one digit: 21 * 984
    // + 492 = 21156 units, or 208.6015625 px. Dividing by 1024 is exact in binary floating point,
    // so the tests can compare with plain equality, even a million characters in.
    const std::int64_t units =
        static_cast<std::int64_t>(k / 3) * 984 + (k % 3 >= 1 ? 492 : 0) + (k % 3 == 2 ? 246 : 0);
    return 2.0 + units * 10.0 / 1024;
}

TEST_F(TextTest, MillionCharacterTextIsPlacedHitAndDrawnLikeItsBeginning)
{
    constexpr std::size_t kLong = 1'000'000;
    for (const bool autosize : {false, true}) {
        SCOPED_TRACE(autosize);
        field->setAutoSizeLeft(autosize);
        field->setText(periodicText(300));
        const auto shortGlyphs = glyphPositions();
        field->setText(periodicText(kLong));
        // Exact positions anywhere, across the running sums' blocks.
        for (std::size_t k : {0, 1, 2, 63, 64, 65, 191, 192, 500'000, 999'999, 1'000'000})
            EXPECT_EQ(field->glyphX(k), periodicX(k)) << k;
        // periodicX already includes the left margin, so the autosized width adds just the right
        // one.
        EXPECT_EQ(field->fieldWidth(), autosize ? periodicX(kLong) + 2 : 90);
        // Only what shows is drawn, where the short text draws it.
        EXPECT_EQ(glyphPositions(), shortGlyphs);
        // Shows that the short text is itself cut off. Without this, equal glyph lists could not
        // tell drawing the visible part from drawing everything, even when autosize makes the box
        // of the 300 characters about 965 px wide.
        EXPECT_LT(shortGlyphs.size(), 200u); // fewer than the short text's 200 drawn characters
        // A press a little right of where a character starts lands on it, however far in
        // (presses are in the box's coordinates, which scroll with the caret).
        for (std::size_t k : {0, 5, 64, 700'000, 999'998}) {
            // Half a pixel lies in the left half of even the narrowest character here, the 2.40 px
            // colon or blank, so the caret goes before it. The scroll offset is read anew for each
            // press, because placing the caret can change it.
            field->pressAt(QPointF(periodicX(k) + 0.5 - field->hscroll(), 5), TextField::Press::Place);
            EXPECT_EQ(field->caret(), k) << k;
        }
        field->pressAt(QPointF(periodicX(kLong) + 5 - field->hscroll(), 5), TextField::Press::Place);
        EXPECT_EQ(field->caret(), kLong);
    }
}

TEST_F(TextTest, MillionCharacterTextScrolledToItsEndDrawsOnlyTheBox)
{
    field->setEditable(true);
    h.click(20, 25);
    h.clipboard.content = periodicText(1'000'000);
    h.key(Qt::Key_V, {}, true);
    EXPECT_EQ(field->caret(), 1'000'000u);
    // Scrolled just far enough: the caret sits on the right margin, at 88 px of the 90.
    EXPECT_EQ(field->glyphX(field->caret()) - field->hscroll(), field->fieldWidth() - 2);
    RecordingRenderer rec;
    h.stage->render(rec);
    int glyphs = 0;
    for (const auto& c : rec.calls) {
        if (c.kind != DrawCall::Glyphs)
            continue;
        glyphs += c.glyphCount;
        // Glyphs near the box only: the box is 90 px wide and stands at x 10 on the stage.
        EXPECT_GE(c.stageRect.left(), 10 - 20);
        EXPECT_LE(c.stageRect.right(), 100 + 20);
    }
    // Two glyphs come with every 9.61 px, so a 90 px box shows about 19. The bounds leave room for
    // some drawn just beyond its edges.
    EXPECT_GT(glyphs, 10);
    EXPECT_LT(glyphs, 40);
}

TEST_F(TextTest, ReadOnlyFieldTakesNoTyping)
{
    h.click(20, 25);
    h.type(u"x");
    EXPECT_EQ(field->text(), u"");
    h.click(300, 200); // elsewhere: focus goes
    EXPECT_EQ(h.stage->focusedField(), nullptr);
}

} // namespace
} // namespace horavel::test
