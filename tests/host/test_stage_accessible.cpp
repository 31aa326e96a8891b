// The stage's widget as a screen reader's client asks it, through Qt's accessibility
// interfaces: a long list is walked one row at a time at the cost of one row, and an
// action holds nothing that the ticks run before it can take away.
#include "AppHarness.h"
#include "SimpleButton.h"
#include "StageAccessTree.h"
#include "StageDriver.h"
#include "StageView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

using namespace horavel::host;

namespace horavel::test {
namespace {

class FakeTimer final : public TickTimer {
  public:
    int lastDelayMs = -1;
    void start(int delayMs) override { lastDelayMs = delayMs; }
};

QAccessibleInterface* childWithRole(QAccessibleInterface* parent, QAccessible::Role role)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (QAccessibleInterface* c = parent->child(i); c && c->role() == role)
            return c;
    return nullptr;
}

TEST(StageAccessible, ALongListIsWalkedOneRowAtTheCostOfOne)
{
    constexpr int kRows = 10'000;
    AppHarness h(startupWithProjects(kRows));
    h.ticks(1);
    h.settle();
    h.ticks(24);
    FakeTimer timer;
    StageDriver driver(*h.stage, timer);
    StageView view(*h.stage, driver, nullptr);

    QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(screen);
    QAccessibleInterface* list = childWithRole(screen, QAccessible::List);
    ASSERT_TRUE(list);
    const StageAccessTree* tree = view.existingAccessTree();
    ASSERT_TRUE(tree);
    const std::size_t before = tree->interfacesMade();

    // The rows follow the list's own nodes, if it has any.
    const int count = list->childCount();
    ASSERT_GE(count, kRows);
    const int first = count - kRows;
    QAccessibleInterface* last = list->child(count - 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text(QAccessible::Name).toStdString(), "Project 9999");
    EXPECT_EQ(list->indexOfChild(last), count - 1);
    EXPECT_EQ(last->parent(), list);
    EXPECT_EQ(list->child(first + 5000)->text(QAccessible::Name).toStdString(), "Project 5000");
    // Two rows asked for: two interfaces made, not one for every row.
    EXPECT_EQ(tree->interfacesMade(), before + 2);
    EXPECT_EQ(list->child(count), nullptr);
    EXPECT_EQ(list->child(-1), nullptr);

    // A whole walk gives every row in order, each found again where it was.
    for (int i = 0; i < kRows; ++i) {
        QAccessibleInterface* row = list->child(first + i);
        ASSERT_TRUE(row) << i;
        ASSERT_EQ(row->text(QAccessible::Name).toStdString(), "Project " + std::to_string(i));
        ASSERT_EQ(list->indexOfChild(row), first + i);
    }
    // Asked for again, a row is the interface made the first time.
    EXPECT_EQ(list->child(count - 1), last);
    // An interface of the screen is no child of the list.
    EXPECT_EQ(list->indexOfChild(screen), -1);
    EXPECT_EQ(screen->indexOfChild(last), -1);
    EXPECT_EQ(screen->child(screen->indexOfChild(list)), list);
}

// A button that a per-tick handler takes off the stage at a given tick, after a rest.
class GoneAfterARest : public ::testing::Test {
  protected:
    struct Remover : Clip {
        long at = 0;
        std::function<void()> remove;
        void onEnterFrame() override
        {
            if (stage()->ticks() >= at && remove) {
                remove();
                remove = nullptr;
            }
        }
        long restsUntilTick(long now) const override { return remove ? std::max(at, now + 1) : kNever; }
        static constexpr long kNever = std::numeric_limits<long>::max();
    };

    StageHarness h;
    FakeTimer timer;
    std::unique_ptr<StageDriver> driver;
    std::unique_ptr<StageView> view;
    std::weak_ptr<SimpleButton> button;
    int presses = 0;

    void SetUp() override
    {
        auto main = std::make_shared<SymbolDef>("main");
        main->frame(1).place.push_back(
            {1, SimpleButtonDef{QRectF(0, 0, 40, 20), nullptr, "", ""}, u"go_btn", 100, 100});
        main->finalize();
        h.start(main);
        auto b = h.stage->root().child<SimpleButton>(u"go_btn");
        b->describeAs(AccessRole::Button, u"Go");
        b->on.press = [this] { ++presses; };
        button = b;
        driver = std::make_unique<StageDriver>(*h.stage, timer);
        view = std::make_unique<StageView>(*h.stage, *driver, nullptr);
        view->setEnabled(true);
    }

    // Lets the driver run ticks until the stage rests, the button taken away by the
    // tick `after` ticks on, when the waited ticks run.
    void restUntilGone(long after)
    {
        auto remover = std::make_shared<Remover>();
        h.stage->createClip(h.stage->root(), nullptr, u"remover", 2, remover);
        remover->at = h.stage->ticks() + after;
        remover->remove = [this] {
            if (auto b = button.lock())
                h.stage->root().removeChild(*b);
        };
        remover->listenEnterFrame();
        driver->start(*view);
        driver->firstFramePainted();
        for (int i = 0; i < 5 && !driver->resting(); ++i) {
            h.clock.now += 42;
            driver->onTimer();
        }
        ASSERT_TRUE(driver->resting());
        ASSERT_FALSE(button.expired());
        h.clock.now += 42 * (after + 2);
    }

    QAccessibleInterface* goButton()
    {
        QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(view.get());
        return screen ? childWithRole(screen, QAccessible::Button) : nullptr;
    }
};

TEST_F(GoneAfterARest, APressReachesNoButtonTheWaitedTicksTookAway)
{
    QAccessibleInterface* go = goButton();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->text(QAccessible::Name).toStdString(), "Go");
    auto* action = go->actionInterface();
    ASSERT_TRUE(action);
    restUntilGone(10);
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(button.expired());
    EXPECT_EQ(presses, 0);
}

TEST_F(GoneAfterARest, APressReachesAButtonStillThere)
{
    QAccessibleInterface* go = goButton();
    ASSERT_TRUE(go);
    restUntilGone(1'000);
    go->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(presses, 1);
}

} // namespace
} // namespace horavel::test

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto runtime = std::filesystem::temp_directory_path() / "horavel-test-runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
    QApplication app(argc, argv);
    StageAccessTree::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
