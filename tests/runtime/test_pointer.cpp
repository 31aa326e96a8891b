#include "SimpleButton.h"
#include "StageHarness.h"
#include "TextField.h"

#include <gtest/gtest.h>

#include <functional>

namespace horavel::test {
namespace {

// A clip that answers the pointer as a button over its picture, and logs events.
class ButtonClip : public Clip {
  public:
    std::vector<std::string> events;
    void onConstruct() override
    {
        setButtonMode(true);
        listenMouse();
    }
    void onPress() override { events.push_back("press"); }
    void onRelease() override { events.push_back("release"); }
    void onReleaseOutside() override { events.push_back("releaseOutside"); }
    void onRollOver() override { events.push_back("over"); }
    void onRollOut() override { events.push_back("out"); }
    void onMouseMove() override { ++moves; }
    void onMouseDown() override { ++downs; }
    int moves = 0, downs = 0;
};

class PointerTest : public ::testing::Test {
  protected:
    StageHarness h;
    std::shared_ptr<ButtonClip> button;
    std::shared_ptr<SimpleButton> simple;
    std::vector<std::string> simpleEvents;

    void SetUp() override
    {
        auto box = std::make_shared<SymbolDef>("BOX_MCL");
        box->frame(1).place.push_back({1, solidPicture(40, 20, 0xFF0000FF), u""});
        box->finalize();
        h.library->addSymbol(box);
        h.library->addSound("OVER_SND", std::make_shared<Pcm>());
        h.library->addSound("PRESS_SND", std::make_shared<Pcm>());
        auto main = std::make_shared<SymbolDef>("main");
        main->frame(1).place.push_back(
            {2, SimpleButtonDef{QRectF(-10, -5, 20, 10), nullptr, "OVER_SND", "PRESS_SND"}, u"hit_btn", 200,
             100});
        main->finalize();
        h.library->bindClass("BOX_MCL", [] { return std::make_shared<ButtonClip>(); });
        h.start(main);
        button = std::dynamic_pointer_cast<ButtonClip>(h.stage->root().attachMovie("BOX_MCL", u"box", 1));
        button->set_x(10);
        button->set_y(10);
        simple = h.stage->root().child<SimpleButton>(u"hit_btn");
        simple->on.press = [this] { simpleEvents.push_back("press"); };
        simple->on.rollOver = [this] { simpleEvents.push_back("over"); };
        simple->on.rollOut = [this] { simpleEvents.push_back("out"); };
        simple->on.releaseOutside = [this] { simpleEvents.push_back("releaseOutside"); };
    }
};

TEST_F(PointerTest, RollOverAndOutOnlyOverTheHitShape)
{
    h.move(5, 5);
    EXPECT_TRUE(button->events.empty());
    h.move(12, 12);
    h.move(30, 15); // moving within: nothing new
    h.move(50, 29);
    h.move(51, 31);
    EXPECT_EQ(button->events, (std::vector<std::string>{"over", "out"}));
    EXPECT_EQ(button->moves, 5); // every move anywhere
}

// The pointer's shape over what lies under it: the hand over what wants it, the arrow
// over text, over what is disabled or set not to show it, and over nothing.
TEST_F(PointerTest, HandOnlyOverWhatWantsItAndIsUsable)
{
    auto field = h.stage->root().createTextField(u"field", 2, 300, 40, 100, 20);
    field->setEditable(true);
    struct Case {
        const char* over;
        std::function<void()> set;
        double x, y;
        bool hand;
    };
    const Case cases[] = {
        {"a clip in button mode", [] {}, 20, 20, true},
        {"a button", [] {}, 200, 100, true},
        {"a button without the hand", [this] { simple->setUseHandCursor(false); }, 200, 100, false},
        {"a disabled button", [this] { simple->setEnabled(false); }, 200, 100, false},
        {"a disabled clip", [this] { button->setEnabled(false); }, 20, 20, false},
        {"an editable text field", [] {}, 350, 50, false},
        {"nothing", [] {}, 450, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        simple->setUseHandCursor(true);
        simple->setEnabled(true);
        button->setEnabled(true);
        h.move(480, 250);
        c.set();
        h.move(c.x, c.y);
        EXPECT_EQ(h.stage->wantsHandCursor(), c.hand);
    }
}

// Tab visits what the pointer could press and is in the Tab order, in reading order,
// round and round; Shift+Tab goes back. Hidden, disabled and tab-disabled objects are
// passed over, and so is what lies inside something that takes the pointer.
TEST_F(PointerTest, TabGoesRoundTheTabStopsInReadingOrder)
{
    auto stop = [&](const char16_t* name, double x, double y) {
        auto b = std::dynamic_pointer_cast<ButtonClip>(
            h.stage->root().attachMovie("BOX_MCL", name, h.stage->root().getNextHighestDepth()));
        b->set_x(x);
        b->set_y(y);
        return b;
    };
    auto right = stop(u"right", 300, 11); // on the first button's line
    auto hidden = stop(u"hidden", 100, 10);
    hidden->set_visible(false);
    auto disabled = stop(u"disabled", 150, 10);
    disabled->setEnabled(false);
    auto untabbed = stop(u"untabbed", 250, 10);
    untabbed->setTabEnabled(false);
    auto field =
        h.stage->root().createTextField(u"field", h.stage->root().getNextHighestDepth(), 20, 200, 80, 20);
    field->setEditable(true);
    const std::vector<InteractiveObject*> forwards{button.get(), right.get(), simple.get(), field.get()};
    EXPECT_EQ(h.stage->focused(), nullptr);
    EXPECT_FALSE(h.stage->focusShown());
    for (int round = 0; round < 2; ++round)
        for (InteractiveObject* expected : forwards) {
            h.key(Qt::Key_Tab);
            EXPECT_EQ(h.stage->focused(), expected);
        }
    for (auto it = forwards.rbegin() + 1; it != forwards.rend(); ++it) {
        h.key(Qt::Key_Tab, {}, false, true);
        EXPECT_EQ(h.stage->focused(), *it);
    }
    h.key(Qt::Key_Backtab, {}, false, true);
    EXPECT_EQ(h.stage->focused(), field.get());
    EXPECT_TRUE(h.stage->focusShown());
}

// A field that can only be selected is passed over by Tab (a press still focuses it);
// one that takes typing is a stop.
TEST_F(PointerTest, TabPassesOverAFieldThatCanOnlyBeSelected)
{
    auto selectable = h.stage->root().createTextField(u"selectable", h.stage->root().getNextHighestDepth(),
                                                      20, 150, 80, 20);
    selectable->setSelectable(true);
    auto input =
        h.stage->root().createTextField(u"input", h.stage->root().getNextHighestDepth(), 20, 200, 80, 20);
    input->setEditable(true);
    std::vector<InteractiveObject*> visited;
    for (int k = 0; k < 4; ++k) {
        h.key(Qt::Key_Tab);
        visited.push_back(h.stage->focused());
    }
    EXPECT_EQ(visited,
              (std::vector<InteractiveObject*>{button.get(), simple.get(), input.get(), button.get()}));
    h.click(40, 160);
    EXPECT_EQ(h.stage->focused(), selectable.get());
}

// A key that changes what lies under the resting pointer finds it again as a move
// would: what comes there rolls over and sets the pointer's shape at once.
TEST_F(PointerTest, AKeyThatChangesWhatLiesUnderThePointerRefreshesItsShape)
{
    auto late = std::dynamic_pointer_cast<ButtonClip>(
        h.stage->root().attachMovie("BOX_MCL", u"late", h.stage->root().getNextHighestDepth()));
    late->set_x(300);
    late->set_y(150);
    late->set_visible(false);
    simple->on.press = [&] { late->set_visible(true); };
    h.stage->addShortcut({.key = Qt::Key_L, .ctrl = true}, *simple);
    h.move(310, 155);
    ASSERT_FALSE(h.stage->wantsHandCursor());
    h.key(Qt::Key_L, {}, true);
    EXPECT_EQ(late->events, (std::vector<std::string>{"over"}));
    EXPECT_TRUE(h.stage->wantsHandCursor());
    // A key that hides it again lets it go: the plain pointer returns.
    simple->on.press = [&] { late->set_visible(false); };
    h.key(Qt::Key_L, {}, true);
    EXPECT_EQ(late->events, (std::vector<std::string>{"over", "out"}));
    EXPECT_FALSE(h.stage->wantsHandCursor());
}

// Space presses the focused object as the pointer would, with its sound, without a
// roll-over; a held key presses once, and a text field takes the space as typing.
TEST_F(PointerTest, SpacePressesTheFocusedObjectOnce)
{
    h.key(Qt::Key_Space, u" "); // nothing focused: nothing
    EXPECT_TRUE(button->events.empty());
    h.key(Qt::Key_Tab);
    h.key(Qt::Key_Space, u" ");
    EXPECT_EQ(button->events, (std::vector<std::string>{"press", "release"}));
    h.stage->keyDown({Qt::Key_Space, u" ", false, false, true}); // repeated while held
    EXPECT_EQ(button->events.size(), 2u);
    h.key(Qt::Key_Tab);
    ASSERT_EQ(h.stage->focused(), simple.get());
    h.key(Qt::Key_Space, u" ");
    EXPECT_EQ(simpleEvents, (std::vector<std::string>{"press"}));
    EXPECT_EQ(h.sounds.count("PRESS_SND"), 1);
    EXPECT_EQ(h.sounds.count("OVER_SND"), 0);
    auto field =
        h.stage->root().createTextField(u"field", h.stage->root().getNextHighestDepth(), 20, 200, 80, 20);
    field->setEditable(true);
    h.key(Qt::Key_Tab);
    ASSERT_EQ(h.stage->focused(), field.get());
    h.key(Qt::Key_Space, u" ");
    EXPECT_EQ(field->text(), Text(u" "));
    EXPECT_EQ(h.sounds.count("PRESS_SND"), 1);
}

// The ring shows only after Tab, around the focused object, and a press of the pointer
// takes it away: the frame is then as it was before.
TEST_F(PointerTest, FocusRingShowsAfterTabUntilThePointerPresses)
{
    const QImage before = h.stage->renderImage();
    h.key(Qt::Key_Tab);
    ASSERT_EQ(h.stage->focused(), button.get());
    const QImage ringed = h.stage->renderImage();
    const QRectF box = button->stageBounds();
    // Above the button's top-left corner, clear of it, in the ring's colour.
    EXPECT_EQ(ringed.pixel(static_cast<int>(box.left()), static_cast<int>(box.top()) - 2) & 0xFFFFFF,
              0x3A6EA5u);
    EXPECT_NE(before.pixel(static_cast<int>(box.left()), static_cast<int>(box.top()) - 2) & 0xFFFFFF,
              0x3A6EA5u);
    EXPECT_GT(differingPixels(before, ringed), 0);
    // Drawn only where something changed, the next frame brings the ring along too.
    h.key(Qt::Key_Tab);
    QImage kept = ringed;
    h.stage->renderChangesInto(kept);
    EXPECT_EQ(differingPixels(kept, h.stage->renderImage()), 0);
    h.press(450, 200);
    h.release(450, 200);
    EXPECT_FALSE(h.stage->focusShown());
    h.stage->renderChangesInto(kept);
    EXPECT_EQ(differingPixels(kept, before), 0);
}

TEST_F(PointerTest, ARingGoesAroundAButtonThatIsOnlyAHitArea)
{
    for (int tabs = 0; tabs < 5 && h.stage->focused() != simple.get(); ++tabs)
        h.key(Qt::Key_Tab);
    ASSERT_EQ(h.stage->focused(), simple.get());
    const QImage ringed = h.stage->renderImage();
    // The hit area spans 20 x 10 around (200, 100); the ring lies just outside it.
    const QRectF hit = simple->stageTransform().mapRect(QRectF(-10, -5, 20, 10));
    EXPECT_EQ(ringed.pixel(static_cast<int>(hit.left()) - 2, static_cast<int>(hit.center().y())) & 0xFFFFFF,
              0x3A6EA5u);
    EXPECT_EQ(ringed.pixel(static_cast<int>(hit.right()) + 1, static_cast<int>(hit.center().y())) & 0xFFFFFF,
              0x3A6EA5u);
    EXPECT_NE(ringed.pixel(static_cast<int>(hit.center().x()), static_cast<int>(hit.center().y())) & 0xFFFFFF,
              0x3A6EA5u);
}

TEST_F(PointerTest, LeavingWhileHeldIsNoRollOutAndReleaseOutsideFollows)
{
    h.press(20, 20);
    h.move(100, 100);
    h.move(200, 100); // over the simple button while held: nothing there either
    EXPECT_EQ(button->events, (std::vector<std::string>{"over", "press"}));
    EXPECT_TRUE(simpleEvents.empty());
    h.release(200, 100);
    EXPECT_EQ(button->events, (std::vector<std::string>{"over", "press", "releaseOutside"}));
    EXPECT_EQ(simpleEvents, (std::vector<std::string>{"over"}));
}

TEST_F(PointerTest, ReleaseInsideAndMouseDownEverywhere)
{
    h.click(20, 20);
    h.click(300, 200);
    EXPECT_EQ(button->events, (std::vector<std::string>{"over", "press", "release", "out"}));
    EXPECT_EQ(button->downs, 2);
}

TEST_F(PointerTest, SimpleButtonPlaysItsSoundsOnlyWhileEnabled)
{
    h.move(200, 100);
    h.press(195, 98);
    h.release(195, 98);
    EXPECT_EQ(h.sounds.count("OVER_SND"), 1);
    EXPECT_EQ(h.sounds.count("PRESS_SND"), 1);
    h.move(0, 0);
    simple->setEnabled(false);
    h.move(200, 100);
    h.press(200, 100);
    EXPECT_EQ(h.sounds.count("OVER_SND"), 1);
    EXPECT_EQ(h.sounds.count("PRESS_SND"), 1);
    EXPECT_EQ(simpleEvents, (std::vector<std::string>{"over", "press", "out"}));
}

TEST_F(PointerTest, HiddenTakesNoMouseButTransparentDoes)
{
    button->set_alpha(0);
    h.click(20, 20);
    EXPECT_EQ(button->events.size(), 3u);
    h.move(0, 0);
    button->events.clear();
    button->set_visible(false);
    h.click(20, 20);
    EXPECT_TRUE(button->events.empty());
}

TEST_F(PointerTest, TopmostTakesThePress)
{
    auto cover = std::dynamic_pointer_cast<ButtonClip>(h.stage->root().attachMovie("BOX_MCL", u"cover", 5));
    cover->set_x(30);
    cover->set_y(10);
    h.click(35, 15);
    EXPECT_EQ(cover->events.size(), 3u);
    EXPECT_TRUE(button->events.empty());
}

TEST_F(PointerTest, MouseCoordinatesInTheClip)
{
    button->set_xscale(200);
    h.move(30, 14);
    EXPECT_DOUBLE_EQ(button->_xmouse(), 10);
    EXPECT_DOUBLE_EQ(button->_ymouse(), 4);
}

TEST_F(PointerTest, DragFollowsThePointerNotCentredWithinBounds)
{
    h.press(20, 20); // grabbed 10 px right and below the clip's origin
    button->startDrag(QRectF(0, 11, 0, 100));
    h.move(20, 40);
    EXPECT_EQ(button->_x(), 0);
    EXPECT_EQ(button->_y(), 30);
    h.move(60, 500);
    EXPECT_EQ(button->_y(), 111);
    h.move(60, -100);
    EXPECT_EQ(button->_y(), 11);
    button->stopDrag();
    h.move(60, 60);
    EXPECT_EQ(button->_y(), 11);
}

TEST_F(PointerTest, MaskedContentTakesNoPointerOutsideTheWindow)
{
    auto main = std::make_shared<SymbolDef>("masked");
    main->frame(1).place.push_back({2, ShapeDef{QRectF(0, 0, 100, 30)}, u"mask", 0, 0, 100, 3});
    main->frame(1).place.push_back({3, std::string("BOX_MCL"), u"inside", 10, 20});
    main->finalize();
    StageHarness other(h.library);
    other.start(main);
    auto inside = other.stage->root().child<ButtonClip>(u"inside");
    ASSERT_TRUE(inside);
    other.click(20, 35); // on the box but below the window
    EXPECT_TRUE(inside->events.empty());
    other.click(20, 25);
    EXPECT_EQ(inside->events.size(), 3u);
}

// A clip that takes the wheel over its box: two boxes with a gap between them.
class WheelClip : public Clip {
  public:
    std::vector<double> lines;
    void onConstruct() override { setWheelArea(true); }
    void onWheel(const WheelDelta& delta) override { lines.push_back(delta.lines); }
};

TEST_F(PointerTest, WheelReachesTheWheelAreaWhereAPressWould)
{
    h.library->bindClass("WHEEL_MCL", [] { return std::make_shared<WheelClip>(); });
    auto def = std::make_shared<SymbolDef>("WHEEL_MCL");
    def->frame(1).place.push_back({1, std::string("BOX_MCL"), u"a", 0, 0});
    def->frame(1).place.push_back({2, std::string("BOX_MCL"), u"b", 0, 60});
    def->finalize();
    h.library->addSymbol(def);
    auto area = std::dynamic_pointer_cast<WheelClip>(h.stage->root().attachMovie("WHEEL_MCL", u"wheel", 3));
    ASSERT_TRUE(area);
    area->set_x(300);
    auto turn = [&](double x, double y) { h.stage->mouseWheel({x, y}, WheelDelta{-3, 0}); };
    // Over a part, and over the gap between its parts: both reach it, not its buttons.
    turn(310, 10);
    turn(310, 40);
    EXPECT_EQ(area->lines, (std::vector<double>{-3, -3}));
    auto a = area->child<ButtonClip>(u"a");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->events.empty());
    // Outside its box, under something that takes presses, while the button is held or
    // while disabled: nothing.
    turn(310, 90);
    auto cover = std::dynamic_pointer_cast<ButtonClip>(h.stage->root().attachMovie("BOX_MCL", u"cover", 5));
    cover->set_x(300);
    turn(310, 10);
    cover->removeMovieClip();
    h.press(0, 0);
    turn(310, 10);
    h.release(0, 0);
    area->setEnabled(false);
    turn(310, 10);
    EXPECT_EQ(area->lines.size(), 2u);
    area->setEnabled(true);
    turn(310, 10);
    EXPECT_EQ(area->lines.size(), 3u);
    // A press over the area reaches its buttons as before.
    h.click(310, 10);
    EXPECT_EQ(a->events.size(), 3u);
}

} // namespace
} // namespace horavel::test
