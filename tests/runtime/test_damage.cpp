// Frames drawn only where something changed: after any change, the kept image brought
// up to date by renderChangesInto must equal a frame drawn whole, pixel for pixel, and
// the rows redrawn must hold where the change was and leave the others alone.
#include "Bitmap.h"
#include "StageHarness.h"
#include "TextField.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace horavel::test {
namespace {

// A dark ground, a picture clip, a clip that holds a picture clip, a field, and a clip
// seen through a mask.
SymbolRef scene(Library& library)
{
    auto box = std::make_shared<SymbolDef>("BOX_MCL");
    box->frame(1).place.push_back({1, solidPicture(30, 20, 0xFFE03020, QPointF(-2.5, -1.5)), u""});
    box->finalize();
    library.addSymbol(box);
    auto pair = std::make_shared<SymbolDef>("PAIR_MCL");
    pair->frame(1).place.push_back({1, std::string("BOX_MCL"), u"inner", 10, 5});
    pair->frame(1).place.push_back({2, solidPicture(12, 12, 0x8020C040), u"", 40, 0});
    pair->finalize();
    library.addSymbol(pair);

    // A picture that a mask, placed on its second frame, cuts down to a corner.
    auto shutter = std::make_shared<SymbolDef>("SHUTTER_MCL");
    shutter->frame(1).place.push_back({2, solidPicture(60, 40, 0xFF3050E0), u"", 0, 0});
    shutter->frame(1).script = [](Clip& self) { self.stop(); };
    shutter->frame(2).place.push_back({1, ShapeDef{QRectF(0, 0, 25, 15)}, u"cut", 5, 5, 100, 2});
    shutter->finalize();
    library.addSymbol(shutter);

    auto main = std::make_shared<SymbolDef>("main");
    auto& f = main->frame(1);
    f.place.push_back({1, ShapeDef{QRectF(0, 0, 519, 263), 0x202020}, u"ground"});
    f.place.push_back({2, std::string("BOX_MCL"), u"box", 300, 20});
    f.place.push_back({3, std::string("PAIR_MCL"), u"pair", 60, 150});
    TextFieldDef field;
    field.width = 150;
    field.height = 22;
    field.text = u"Hello wide world";
    field.format = TextFormat{u"Helvetica 55 Roman", 16, 0xFFFFFF};
    field.editable = true;
    f.place.push_back({4, field, u"field", 40.25, 40.5});
    TextFieldDef sized = field;
    sized.autosizeLeft = true;
    sized.editable = false;
    f.place.push_back({5, sized, u"sized", 250, 120});
    f.place.push_back({6, ShapeDef{QRectF(0, 0, 40, 30)}, u"mask", 400, 200, 100, 7});
    f.place.push_back({7, std::string("BOX_MCL"), u"masked", 390, 195});
    f.place.push_back({8, std::string("SHUTTER_MCL"), u"shutter", 120, 90});
    main->finalize();
    return main;
}

class Damage : public ::testing::TestWithParam<double> {
  protected:
    StageHarness h;
    QImage shown; // what the window shows: only ever brought up to date
    QRegion redrawn;
    double ratio() const { return GetParam(); }
    void SetUp() override
    {
        h.start(scene(*h.library));
        h.stage->renderChangesInto(shown, ratio());
    }
    template <typename T> std::shared_ptr<T> get(TextView name) { return h.stage->root().child<T>(name); }
    // Brings the shown image up to date and checks it against a frame drawn whole.
    void update()
    {
        redrawn = h.stage->renderChangesInto(shown, ratio());
        ASSERT_EQ(differingPixels(shown, h.stage->renderImage(ratio())), 0);
    }
    QRect onDevice(const QRectF& stage) const
    {
        return QRectF(stage.topLeft() * ratio(), stage.size() * ratio()).toAlignedRect();
    }
    bool redrew(const QRectF& stage) const { return (QRegion(onDevice(stage)) - redrawn).isEmpty(); }
    bool touched(const QRectF& stage) const { return redrawn.intersects(onDevice(stage)); }
};

TEST_P(Damage, UnchangedStageRedrawsNothing)
{
    update();
    EXPECT_TRUE(redrawn.isEmpty());
    h.ticks(3);
    update();
    EXPECT_TRUE(redrawn.isEmpty());
}

TEST_P(Damage, MovedObjectRedrawsItsOldAndNewPlaceOnly)
{
    auto box = get<Clip>(u"box");
    box->set_x(350.5);
    box->set_y(100.25);
    update();
    EXPECT_TRUE(redrew(QRectF(297.5, 18.5, 30, 20)));
    EXPECT_TRUE(redrew(QRectF(348, 98.75, 30, 20)));
    EXPECT_FALSE(touched(QRectF(10, 60, 20, 20)));
    EXPECT_FALSE(touched(QRectF(450, 150, 20, 20)));
}

TEST_P(Damage, RemovedChildRedrawsWhereItWas)
{
    get<Clip>(u"pair")->child<Clip>(u"inner")->removeMovieClip();
    update();
    EXPECT_TRUE(redrew(QRectF(67.5, 153.5, 30, 20)));
    EXPECT_FALSE(touched(QRectF(400, 20, 20, 20)));
}

TEST_P(Damage, ShorterTextRedrawsTheBoxItHadBefore)
{
    auto sized = get<TextField>(u"sized");
    sized->setText(u"A long line of text");
    update();
    const double wide = sized->fieldWidth();
    sized->setText(u"Hi");
    ASSERT_LT(sized->fieldWidth(), wide / 3);
    update();
    EXPECT_TRUE(redrew(QRectF(250, 120, wide, 22)));
    EXPECT_FALSE(touched(QRectF(250, 150, 20, 20)));
}

TEST_P(Damage, HiddenObjectRedrawsWhereItWasDrawn)
{
    get<Clip>(u"box")->set_visible(false);
    update();
    EXPECT_TRUE(redrew(QRectF(297.5, 18.5, 30, 20)));
    get<Clip>(u"box")->set_visible(true);
    update();
    EXPECT_TRUE(redrew(QRectF(297.5, 18.5, 30, 20)));
}

TEST_P(Damage, ChildOfAMovedClipRedrawsWhereItWasLastShown)
{
    // The child moves with its parent without changing itself; its next change must clear
    // the place it was last shown at, not the one it held before the parent moved.
    auto pair = get<Clip>(u"pair");
    pair->set_x(160.75);
    update();
    auto inner = pair->child<Clip>(u"inner");
    inner->set_y(60);
    update();
    EXPECT_TRUE(redrew(QRectF(168.25, 153.5, 30, 20)));
    pair->set_visible(false);
    update();
    pair->set_x(20);
    pair->set_visible(true);
    update();
}

TEST_P(Damage, MovingAMaskRedrawsWhatItOpensAndCloses)
{
    get<DisplayObject>(u"mask")->set_x(380);
    update();
    EXPECT_FALSE(touched(QRectF(10, 10, 20, 20)));
    get<DisplayObject>(u"mask")->set_y(150);
    update();
}

TEST_P(Damage, MaskPlacedAndRemovedByATimelineRedrawsWhatItCuts)
{
    auto shutter = get<Clip>(u"shutter");
    shutter->gotoAndStop(2);
    update();
    EXPECT_TRUE(redrew(QRectF(120, 90, 60, 40)));
    shutter->gotoAndStop(1);
    update();
    EXPECT_TRUE(redrew(QRectF(120, 90, 60, 40)));
}

TEST_P(Damage, CaretBlinkRedrawsTheFieldAlone)
{
    auto field = get<TextField>(u"field");
    h.stage->setFocus(field.get());
    update();
    EXPECT_TRUE(redrew(QRectF(40.25, 40.5, 150, 22)));
    // Shown, hidden, shown...: it ends shown, so that taking the focus away takes it.
    for (int blink = 0; blink < 4; ++blink) {
        h.ticks(Stage::kTicksPerSecond / 2);
        ASSERT_TRUE(h.stage->needsRender());
        update();
        EXPECT_TRUE(redrew(QRectF(40.25, 40.5, 150, 22)));
        EXPECT_FALSE(touched(QRectF(300, 5, 30, 20)));
    }
    h.stage->setFocus(nullptr);
    update();
    EXPECT_FALSE(touched(QRectF(300, 5, 30, 20)));
}

TEST_P(Damage, ChangeOfUnknownExtentRedrawsTheWholeStage)
{
    h.stage->markDirty();
    update();
    EXPECT_EQ(redrawn, QRegion(shown.rect()));
}

// Random changes of every kind, made alike on two stages: one only ever brought up to
// date, the other drawn whole after each, so that drawing it cannot help the first.
TEST_P(Damage, RandomChangesMatchFramesDrawnWhole)
{
    StageHarness twin;
    twin.start(scene(*twin.library));
    std::mt19937 random(20261216);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto number = [&](double from, double to) {
        return from + (to - from) * static_cast<double>(random() % 1000) / 1000.0;
    };
    int partial = 0;
    for (int step = 0; step < 400; ++step) {
        // One change, found by name and drawn from the same numbers on both stages.
        const int what = pick(12);
        const Text names[] = {u"box", u"pair", u"masked", u"mask", u"field", u"sized", u"shutter"};
        const Text name = names[pick(7)];
        const double a = number(-40, 520), b = number(-30, 280);
        const double scale = number(20, 180), alpha = number(-20, 120);
        const int depth = 10 + pick(4);
        const unsigned rgb = random() & 0xFFFFFF;
        for (StageHarness* s : {&h, &twin}) {
            Clip& root = s->stage->root();
            auto object = root.getChild(name);
            auto pair = root.child<Clip>(u"pair");
            auto inner = pair ? pair->child<Clip>(u"inner") : nullptr;
            switch (what) {
            case 0:
                if (object)
                    object->set_x(a);
                break;
            case 1:
                if (object)
                    object->set_y(b);
                break;
            case 2:
                if (object)
                    object->set_xscale(scale);
                break;
            case 3:
                if (object)
                    object->set_alpha(alpha);
                break;
            case 4:
                if (object)
                    object->set_visible(!object->_visible());
                break;
            case 5:
                if (auto clip = std::dynamic_pointer_cast<Clip>(object))
                    rgb % 2 ? clip->setRGB(rgb) : clip->clearTint();
                break;
            case 6:
                if (auto field = std::dynamic_pointer_cast<TextField>(object))
                    field->setText(Text(static_cast<std::size_t>(depth - 9), u'W') + u" x");
                break;
            case 7:
                if (inner)
                    inner->set_x(a / 4);
                break;
            case 8:
                if (auto clip = root.attachMovie(rgb % 2 ? "BOX_MCL" : "PAIR_MCL", u"extra", depth)) {
                    clip->set_x(a);
                    clip->set_y(b);
                }
                break;
            case 9:
                if (auto extra = root.childAtDepth(depth))
                    root.removeChild(*extra);
                break;
            case 10:
                s->stage->setFocus(std::dynamic_pointer_cast<TextField>(object).get());
                break;
            case 11:
                if (auto shutter = root.child<Clip>(u"shutter"))
                    shutter->gotoAndStop(depth % 2 + 1);
                break;
            }
        }
        twin.stage->tick();
        h.stage->tick();
        redrawn = h.stage->renderChangesInto(shown, ratio());
        partial += !redrawn.isEmpty() && redrawn != QRegion(shown.rect());
        const QImage whole = twin.stage->renderImage(ratio());
        if (shown != whole) { // counted only when they differ: the count is slow
            ASSERT_EQ(differingPixels(shown, whole), 0) << "step " << step;
        }
    }
    EXPECT_GT(partial, 200) << "most changes are drawn in part";
}

INSTANTIATE_TEST_SUITE_P(Ratios, Damage, ::testing::Values(1.0, 1.5, 2.0));

} // namespace
} // namespace horavel::test
