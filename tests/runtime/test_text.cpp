#include "RecordingRenderer.h"
#include "StageHarness.h"
#include "TextField.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

class TextTest : public ::testing::Test {
  protected:
    StageHarness h;
    std::shared_ptr<TextField> field;
    void SetUp() override
    {
        auto main = std::make_shared<SymbolDef>("main");
        main->finalize();
        h.start(main);
        field = h.stage->root().createTextField(u"f_tf", 1, 10, 20, 90, 16);
        field->setTextFormat({u"DINMittelschrift", 10, 0x000000});
    }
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
    EXPECT_FALSE(narrow.hasGlyph(u'\u00E9'));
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
    EXPECT_DOUBLE_EQ(pos[0].y(), 2.0 + 961 * 10.0 / 1024);
}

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
        const std::size_t digitsInColonForm[] = {0, 1, 3, 4, 6, 7};
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(blanks[i].x(), colons[digitsInColonForm[i]].x()) << toAscii(face);
    }
}

TEST_F(TextTest, CharactersOutsideTheFaceStayButAreNotDrawn)
{
    field->setText(u"a\u00E9b\u65E5c");
    EXPECT_EQ(field->text(), u"a\u00E9b\u65E5c");
    const auto pos = glyphPositions();
    ASSERT_EQ(pos.size(), 3u);
    EXPECT_DOUBLE_EQ(pos[1].x(), 2.0 + narrowFace()->advance(u'a', 10)); // no room left for them
}

TEST_F(TextTest, AutosizeLeftFitsTheText)
{
    field->setAutoSizeLeft(true);
    field->setText(u"0000");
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

TEST_F(TextTest, EditingKeysAndClipboard)
{
    field->setEditable(true);
    h.click(20, 25);
    ASSERT_EQ(h.stage->focusedField(), field.get());
    h.type(u"Hello");
    EXPECT_EQ(field->text(), u"Hello");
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

TEST_F(TextTest, LongTextScrollsToKeepTheCaretInTheBox)
{
    field->setEditable(true);
    h.click(20, 25);
    h.type(Text(40, u'8'));
    EXPECT_GT(field->hscroll(), 0);
    EXPECT_LE(field->glyphX(field->caret()) - field->hscroll(), field->fieldWidth() - 2 + 1e-9);
    h.key(Qt::Key_Home);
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
        EXPECT_EQ(field->fieldWidth(), autosize ? periodicX(kLong) + 2 : 90);
        // Only what shows is drawn, where the short text draws it.
        EXPECT_EQ(glyphPositions(), shortGlyphs);
        EXPECT_LT(shortGlyphs.size(), 200u); // fewer than the short text's 200 drawn characters
        // A press a little right of where a character starts lands on it, however far in
        // (presses are in the box's coordinates, which scroll with the caret).
        for (std::size_t k : {0, 5, 64, 700'000, 999'998}) {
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
