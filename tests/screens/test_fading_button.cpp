// The state machine every button shares, on a kind of button of the test's own: one
// subclass with its own timings and pictures is all a new kind needs.
#include "ScreenHarness.h"
#include "screens/FadingButton.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

using ui::FadingButton;

constexpr int kHoverTicks = 5;
constexpr int kPressTicks = 7;

class CountingButton final : public Clip, public FadingButton {
  public:
    // The button starts withdrawn and unblocked, so a test must call activate() before the pointer
    // has any effect. The three names must match the child clips that SetUp places.
    CountingButton()
        : FadingButton({kHoverTicks, Curve::Type2Out, kPressTicks, Curve::Type1},
                       {u"face_mcl", u"lit_mcl", u"flash_mcl"}, {.active = false, .blocked = false})
    {
    }
    void action() override { ++actions; }
    int actions = 0;

  protected:
    Clip& holder() override { return *this; }
};

class FadingButtons : public ::testing::Test {
  protected:
    ScreenHarness h;
    std::shared_ptr<CountingButton> button;

    void SetUp() override
    {
        auto def = std::make_shared<SymbolDef>("COUNTING_BTN_MCL");
        int depth = 1;
        for (const char16_t* name : {u"face_mcl", u"lit_mcl", u"flash_mcl"}) {
            auto picture = std::make_shared<SymbolDef>();
            picture->frame(1).place.push_back(placement(1, solidPicture(20, 20, 0xFF808080)));
            picture->finalize();
            def->frame(1).place.push_back(placement(depth++, picture, name, 0, 0, 0));
        }
        h.define<CountingButton>(def);
        place(u"counting_btn_mcl");
    }
    void place(const Text& name)
    {
        // A null button is a fatal failure, which ends only this helper; when SetUp made the call,
        // GoogleTest then skips the test body.
        button = h.place<CountingButton>("COUNTING_BTN_MCL", name);
        ASSERT_TRUE(button);
    }
    double alpha(const char16_t* name) { return button->child<Clip>(name)->_alpha(); }
};

TEST_F(FadingButtons, TheFaceFadesInAndOutOverTwentyFourTicks)
{
    button->activate();
    // One tick short of the full length the face must still be strictly between its end values, so
    // the fade can neither jump nor finish early.
    h.ticks(FadingButton::kFaceTicks - 1);
    EXPECT_GT(alpha(u"face_mcl"), 0);
    EXPECT_LT(alpha(u"face_mcl"), 100);
    h.ticks(1);
    EXPECT_DOUBLE_EQ(alpha(u"face_mcl"), 100);
    button->deactivate();
    h.ticks(FadingButton::kFaceTicks);
    EXPECT_DOUBLE_EQ(alpha(u"face_mcl"), 0);
    EXPECT_FALSE(button->isActive());
}

TEST_F(FadingButtons, HoverFadesOverTheKindsOwnLength)
{
    button->activate();
    h.ticks(2);
    button->rollOver();
    EXPECT_EQ(alpha(u"face_mcl"), 100); // at once, cutting the fade-in short
    // With a length of 5, the fourth tick must still fall short of 100 and the fifth must land on
    // it.
    h.ticks(kHoverTicks - 1);
    EXPECT_LT(alpha(u"lit_mcl"), 100);
    h.ticks(1);
    EXPECT_DOUBLE_EQ(alpha(u"lit_mcl"), 100);
    button->rollOut();
    h.ticks(kHoverTicks);
    EXPECT_DOUBLE_EQ(alpha(u"lit_mcl"), 0);
}

TEST_F(FadingButtons, APressActsWhenItsFlashHasFadedWhateverComesBetween)
{
    button->activate();
    h.ticks(FadingButton::kFaceTicks);
    button->press();
    EXPECT_EQ(alpha(u"flash_mcl"), 100);
    button->block(); // stops the hover and face fades, never the flash
    // Six ticks after the press nothing has happened yet; the seventh ends the flash and runs
    // action() once, although the button is blocked by then.
    h.ticks(kPressTicks - 1);
    EXPECT_EQ(button->actions, 0);
    h.ticks(1);
    EXPECT_EQ(button->actions, 1);
    EXPECT_DOUBLE_EQ(alpha(u"flash_mcl"), 0);
}

TEST_F(FadingButtons, ABlockedOrWithdrawnButtonIgnoresThePointer)
{
    struct Case {
        const char* what;
        bool offered;
        bool blocked;
    };
    // Withdrawn means never activated; blocked means activated first and then blocked, so each
    // case isolates one reason for ignoring the pointer.
    for (const Case c : {Case{"withdrawn", false, false}, Case{"blocked", true, true}}) {
        SCOPED_TRACE(c.what);
        place(asciiText(c.what) + u"_btn_mcl");
        if (c.offered)
            button->activate();
        if (c.blocked)
            button->block();
        h.ticks(FadingButton::kFaceTicks);
        button->rollOver();
        button->press();
        h.ticks(kPressTicks);
        EXPECT_EQ(alpha(u"lit_mcl"), 0);
        EXPECT_EQ(alpha(u"flash_mcl"), 0);
        EXPECT_EQ(button->actions, 0);
        // Given back, an offered button answers again.
        button->unblock();
        // The withdrawn button lacked this call, the blocked one the call before it. The press
        // follows without waiting for the face to fade in.
        button->activate();
        button->press();
        h.ticks(kPressTicks);
        EXPECT_EQ(button->actions, 1);
    }
}

TEST_F(FadingButtons, NoActionOnceTheButtonHasLeftTheStage)
{
    button->activate();
    button->press();
    // No tick has passed since the press, so the flash is still due to run. The fixture's shared
    // pointer keeps the object alive, and its counter can be read afterwards.
    h.root().removeChild(*button);
    h.ticks(kPressTicks);
    EXPECT_EQ(button->actions, 0);
}

} // namespace
} // namespace horavel::test
