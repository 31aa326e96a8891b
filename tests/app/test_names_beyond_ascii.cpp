// Names with letters beyond ASCII on every screen that shows one: the list rows, the
// tracking screen's header and the new-project field draw each letter with its own
// glyph, and ASCII names look exactly as they always did (committed reference images,
// rewritten from the current drawing when HORAVEL_WRITE_REFERENCES is set).
#include "AppHarness.h"
#include "TextField.h"
#include "screens/projects/PopupNewTask.h"
#include "screens/projects/ProjectList.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace horavel::test {
namespace {

QString referencePath(const char* name)
{
    const auto dir = std::filesystem::path(__FILE__).parent_path() / "reference";
    return QString::fromStdString((dir / name).string());
}

void expectReference(const QImage& image, const char* name)
{
    const QString path = referencePath(name);
    const QImage got = image.convertToFormat(QImage::Format_ARGB32);
    if (qEnvironmentVariableIsSet("HORAVEL_WRITE_REFERENCES")) {
        ASSERT_TRUE(got.save(path)) << path.toStdString();
        return;
    }
    const QImage want = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(want.isNull()) << path.toStdString();
    const int differing = differingPixels(got, want);
    EXPECT_EQ(differing, 0) << name;
    if (differing)
        got.save(QDir::temp().filePath(QStringLiteral("horavel-actual-") + QString::fromLatin1(name)));
}

Text startupWithNames(const std::vector<Text>& names)
{
    Text text = u"input=";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i)
            text += Data::div_block;
        text += names[i] + Text(Data::div) + u"10/20/2005 19 45" + Text(Data::div) + u"3723000" +
                Text(Data::div) + u"60000";
    }
    return text;
}

// `count` rows, the first ones named `first`, the rest "Project n".
std::vector<Text> namesStartingWith(std::vector<Text> first, int count)
{
    while (static_cast<int>(first.size()) < count)
        first.push_back(u"Project " + asciiText(std::to_string(first.size())));
    return first;
}

std::unique_ptr<AppHarness> listOf(const std::vector<Text>& names)
{
    auto h = std::make_unique<AppHarness>(startupWithNames(names));
    h->ticks(1);
    h->settle(400);
    h->ticks(24);
    return h;
}

std::unique_ptr<AppHarness> trackingOf(const Text& name)
{
    auto h = listOf(namesStartingWith({name}, 3));
    h->data().selectProject(0);
    h->root().gotoAndPlay("tracking");
    h->ticks(30);
    return h;
}

// The new-project field with a margin, in stage pixels.
QRect nameFieldArea(AppHarness& h)
{
    const auto field = h.on<ui::PopupNewTask>(u"popup_new_task_mcl")->nameField();
    return field->stageTransform().mapRect(field->contentBounds()).toAlignedRect().adjusted(-2, -2, 2, 2);
}

std::unique_ptr<AppHarness> newTaskTyping(const Text& name)
{
    auto h = listOf(namesStartingWith({}, 3));
    h->click(40, 12 + 20); // New Task
    h->ticks(14);
    h->type(name);
    h->ticks(1);
    return h;
}

// Every printable ASCII character, over four names.
const std::vector<Text> kAsciiNames = {
    u"Quarterly report (draft 7), ABC-xyz",
    u" !\"#$'()*,-./0123456789:;<>?",
    u"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
    u"`abcdefghijklmnopqrstuvwxyz{|}~",
};

// The rows' band: names, start times and totals, one row hovered.
QImage listRows(AppHarness& h, int rows)
{
    h.move(150, 23 + 12 + 6);
    h.ticks(12);
    return h.frame().copy(95, 23, 519 - 95, 12 * rows);
}

// --- ASCII names draw as they always did ------------------------------------------------

TEST(AsciiNames, ListRowsOfBothLayoutsAreUnchanged)
{
    auto large = listOf(namesStartingWith(kAsciiNames, 5));
    expectReference(listRows(*large, 5), "ascii-rows-large.png");
    auto small = listOf(namesStartingWith(kAsciiNames, 25));
    expectReference(listRows(*small, 6), "ascii-rows-small.png");
}

TEST(AsciiNames, HeaderAndNewProjectFieldAreUnchanged)
{
    auto tracking = trackingOf(u"Quarterly report (draft 7), ABC-xyz 0123456789");
    expectReference(tracking->frame().copy(0, 0, 519, 40), "ascii-header.png");
    auto field = newTaskTyping(u"Write {the} report: #42 @home");
    expectReference(field->frame().copy(nameFieldArea(*field)), "ascii-new-task.png");
}

// --- letters beyond ASCII show where their plain letters would -----------------------

// The columns where two frames differ, and how many pixels do.
struct Change {
    int pixels = 0;
    int left = 1 << 30, right = -1;
};

Change changeBetween(const QImage& a, const QImage& b)
{
    Change c;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++c.pixels;
                c.left = std::min(c.left, x);
                c.right = std::max(c.right, x);
            }
    return c;
}

TEST(NamesBeyondAscii, ListHeaderAndFieldDrawTheAccentedLetterInThePlainOnesPlace)
{
    struct Place {
        const char* what;
        std::unique_ptr<AppHarness> (*open)(const Text&);
        const Face* face;
        double size;
    };
    const Place places[] = {
        {"list row", [](const Text& n) { return listOf(namesStartingWith({n}, 5)); }, narrowFace().get(), 10},
        {"header", [](const Text& n) { return trackingOf(n); }, sansFace().get(), 16},
        {"new-project field", [](const Text& n) { return newTaskTyping(n); }, narrowFace().get(), 10},
    };
    struct Name {
        Text accented, plain;
        std::size_t from, to; // the accented letters lie within [from, to)
    };
    const Name names[] = {{u"Caf\u00E9 Ltd", u"Cafe Ltd", 3, 4},
                          {u"Zo\u00EB M\u00FCller", u"Zoe Muller", 2, 6}};
    for (const Place& place : places) {
        for (const Name& name : names) {
            SCOPED_TRACE(std::string(place.what) + " " + toAscii(name.plain));
            const Change c =
                changeBetween(place.open(name.accented)->frame(), place.open(name.plain)->frame());
            EXPECT_GT(c.pixels, 3);
            // Only those letters changed: the rest of the name and the screen stayed put.
            const double letters = place.face->textWidth(
                TextView(name.plain).substr(name.from, name.to - name.from), place.size);
            EXPECT_LE(c.right - c.left + 1, std::ceil(letters) + 2);
        }
    }
}

} // namespace
} // namespace horavel::test
