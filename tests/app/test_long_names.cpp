// A name of a million characters on every screen that shows one: the list rows of
// both layouts, the tracking screen's header and the new-project field. Each screen is
// built twice, once with the long name and once with a short one that shows the same
// characters (the same beginning, or the same end where the field is scrolled to its
// end), and must draw the same pixels and answer the pointer alike.
#include "AppHarness.h"
#include "RecordingRenderer.h"
#include "TextField.h"
#include "screens/projects/PopupNewTask.h"
#include "screens/projects/ProjectList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace horavel::test {
namespace {

constexpr std::size_t kLong = 1'000'000;
constexpr std::size_t kShort = 400; // about 2,000 pixels at 10 px: wider than the stage

// Words, digits, blanks and punctuation, repeated to `length` characters.
Text nameOf(std::size_t length)
{
    static const Text pattern = u"Quarterly report 2026 for the client (draft 7), ";
    Text name;
    name.reserve(length + pattern.size());
    while (name.size() < length)
        name += pattern;
    name.resize(length);
    return name;
}

// `count` projects, the first named `first`.
Text startupWith(const Text& first, int count)
{
    Text text = u"input=";
    for (int i = 0; i < count; ++i) {
        if (i)
            text += Data::div_block;
        text += (i == 0 ? first : u"Project " + asciiText(std::to_string(i))) + Text(Data::div) +
                u"10/20/2005 19 45" + Text(Data::div) + u"3723000" + Text(Data::div) + u"60000";
    }
    return text;
}

// The same pixels, and the same drawing calls landing in the same places.
void expectSameDrawing(AppHarness& longer, AppHarness& shorter)
{
    EXPECT_EQ(differingPixels(longer.frame(), shorter.frame()), 0);
    RecordingRenderer a, b;
    longer.stage->render(a);
    shorter.stage->render(b);
    ASSERT_EQ(a.calls.size(), b.calls.size());
    for (std::size_t i = 0; i < a.calls.size(); ++i) {
        SCOPED_TRACE(i);
        const DrawCall& x = a.calls[i];
        const DrawCall& y = b.calls[i];
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.picture, y.picture);
        EXPECT_EQ(x.stageRect, y.stageRect);
        EXPECT_EQ(x.clip, y.clip);
        EXPECT_EQ(x.glyphCount, y.glyphCount);
        EXPECT_EQ(x.color, y.color);
        EXPECT_EQ(x.opacity, y.opacity);
    }
}

// Both harnesses, stepped and driven alike.
struct Pair {
    AppHarness longer, shorter;
    Pair(const Text& longStartup, const Text& shortStartup) : longer(longStartup), shorter(shortStartup) {}
    template <typename Fn> void both(Fn&& fn)
    {
        fn(longer);
        fn(shorter);
    }
};

// --- the list ------------------------------------------------------------------------

class LongNameList : public ::testing::TestWithParam<int> {};

TEST_P(LongNameList, DrawsAndAnswersLikeAShortNameWithTheSameBeginning)
{
    const int projects = GetParam();
    Pair p(startupWith(nameOf(kLong), projects), startupWith(nameOf(kShort), projects));
    p.both([](AppHarness& h) {
        h.ticks(1);
        h.settle(400);
        h.ticks(24);
    });
    auto longList = p.longer.on<ui::ProjectList>(u"list_mcl");
    auto shortList = p.shorter.on<ui::ProjectList>(u"list_mcl");
    ASSERT_TRUE(longList && shortList);
    ASSERT_EQ(longList->rowCount(), projects);
    const auto longField = longList->rowField(0, 0);
    const auto shortField = shortList->rowField(0, 0);
    ASSERT_EQ(longField->text().size(), kLong);
    // Laid out at the same places as far as the short name goes; the row's field still
    // fits the whole name.
    for (std::size_t k : {std::size_t(0), std::size_t(1), std::size_t(63), std::size_t(64), kShort})
        EXPECT_EQ(longField->glyphX(k), shortField->glyphX(k)) << k;
    EXPECT_EQ(longField->fieldWidth(), longField->textWidth() + 2 * TextField::kInset);
    EXPECT_GT(longField->fieldWidth(), 1e6);
    expectSameDrawing(p.longer, p.shorter);

    // Hovered (white text), then selected.
    p.both([](AppHarness& h) {
        h.move(150, 23 + 6);
        h.ticks(12);
    });
    EXPECT_TRUE(longList->isHovered(0));
    expectSameDrawing(p.longer, p.shorter);
    p.both([](AppHarness& h) {
        h.click(150, 23 + 6);
        h.ticks(30);
    });
    EXPECT_TRUE(longList->isSelected(0));
    expectSameDrawing(p.longer, p.shorter);

    // The diagnostic field shows the whole start-up text and takes a press.
    if (auto debug = p.longer.root().child<TextField>(u"debug_tf")) {
        ASSERT_GT(debug->text().size(), kLong);
        p.both([](AppHarness& h) { h.click(60, 5); });
        EXPECT_EQ(p.longer.stage->focusedField(), debug.get());
        EXPECT_EQ(debug->caret(), p.shorter.root().child<TextField>(u"debug_tf")->caret());
        EXPECT_GT(debug->caret(), 0u);
        expectSameDrawing(p.longer, p.shorter);
    }
}

// The large layout, and the scrolling one behind its clipping window.
INSTANTIATE_TEST_SUITE_P(BothLayouts, LongNameList, ::testing::Values(5, 25),
                         [](const auto& test) { return std::to_string(test.param) + "Projects"; });

// --- the tracking screen's header -----------------------------------------------------

TEST(LongNameHeader, ShowsTheSameAsAShortNameWithTheSameBeginning)
{
    Pair p(startupWith(nameOf(kLong), 3), startupWith(nameOf(kShort), 3));
    p.both([](AppHarness& h) {
        h.openTracking(0);
        h.ticks(30);
    });
    auto longField = p.longer.on<Clip>(u"header_mcl")->child<TextField>(u"project_tf");
    auto shortField = p.shorter.on<Clip>(u"header_mcl")->child<TextField>(u"project_tf");
    ASSERT_EQ(longField->text().size(), kLong);
    EXPECT_EQ(longField->glyphX(kShort), shortField->glyphX(kShort));
    expectSameDrawing(p.longer, p.shorter);
    // The pointer over the header finds nothing to take it there.
    p.both([](AppHarness& h) {
        h.move(120, 10);
        h.ticks(1);
    });
    expectSameDrawing(p.longer, p.shorter);
}

// --- the new-project field --------------------------------------------------------------

struct FieldCase {
    const char* name;
    int key;         // where the caret goes after the paste
    bool shortIsEnd; // the short text is the long one's end, not its beginning
};

void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class LongNameField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(LongNameField, EditsLikeAShortTextShowingTheSameCharacters)
{
    const FieldCase& c = GetParam();
    const Text longText = nameOf(kLong);
    const Text shortText = c.shortIsEnd ? longText.substr(kLong - kShort) : longText.substr(0, kShort);
    Pair p(startupWith(u"First", 3), startupWith(u"First", 3));
    auto open = [](AppHarness& h, const Text& pasted) {
        h.ticks(1);
        h.settle();
        h.ticks(24);
        h.click(40, 12 + 20); // New Task
        h.ticks(14);
        h.clipboard.content = pasted;
        h.key(Qt::Key_V, {}, true);
        h.ticks(1);
    };
    open(p.longer, longText);
    open(p.shorter, shortText);
    auto longField = p.longer.on<ui::PopupNewTask>(u"popup_new_task_mcl")->nameField();
    auto shortField = p.shorter.on<ui::PopupNewTask>(u"popup_new_task_mcl")->nameField();
    ASSERT_EQ(p.longer.stage->focusedField(), longField.get());
    ASSERT_EQ(longField->text(), longText);
    const std::size_t offset = c.shortIsEnd ? kLong - kShort : 0; // long index = short index + offset

    p.both([&](AppHarness& h) { h.key(c.key); });
    EXPECT_EQ(longField->caret(), shortField->caret() + offset);
    expectSameDrawing(p.longer, p.shorter);

    // A press lands on the same character; a few shifted steps select what shows.
    p.both([](AppHarness& h) { h.click(250, 118); });
    EXPECT_EQ(longField->caret(), shortField->caret() + offset);
    EXPECT_GT(shortField->caret(), 0u);
    EXPECT_LT(shortField->caret(), kShort);
    p.both([](AppHarness& h) {
        for (int i = 0; i < 5; ++i)
            h.key(Qt::Key_Left, {}, false, true);
    });
    EXPECT_EQ(longField->selectionStart(), shortField->selectionStart() + offset);
    expectSameDrawing(p.longer, p.shorter);

    // Typing where the caret is, then Create: the name is kept whole.
    p.both([](AppHarness& h) {
        h.type(u"X");
        h.ticks(1);
    });
    expectSameDrawing(p.longer, p.shorter);
    p.longer.click(164, 189);
    p.longer.ticks(14);
    ASSERT_EQ(p.longer.data().getNumberOfProjects(), 4);
    EXPECT_EQ(p.longer.data().getName(3).size(), kLong - 4);
    EXPECT_GT(p.longer.lastFlush().size(), kLong);
    p.longer.settle();
    EXPECT_EQ(p.longer.on<ui::ProjectList>(u"list_mcl")->rowField(3, 0)->text(), p.longer.data().getName(3));
}

INSTANTIATE_TEST_SUITE_P(CaretAtEitherEnd, LongNameField,
                         ::testing::Values(FieldCase{"Home", Qt::Key_Home, false},
                                           FieldCase{"End", Qt::Key_End, true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace horavel::test
