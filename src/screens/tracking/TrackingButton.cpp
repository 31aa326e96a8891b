/*
 * Ties a fading button to the tracking screen: the id read from its instance name picks both what
 * a screen reader hears and which action the screen carries out.
 */
#include "TrackingButton.h"

#include "TrackingScreen.h"
#include "screens/Interface.h"

namespace horavel::ui {

namespace {

constexpr FadingButton::Motion kMotion{10, FadingButton::Curve::Type3Out, 20, FadingButton::Curve::Type2In};
constexpr FadingButton::Pictures kPictures{u"active_mcl", u"hovered_mcl", u"pressed_mcl"};

} // namespace

// Starts withdrawn and blocked, so it takes no press until an indicator has first activated and
// then unblocked it.
TrackingButton::TrackingButton() : FadingButton(kMotion, kPictures, {.active = false, .blocked = true})
{
}

void TrackingButton::onConstruct()
{
    setButtonMode(true);
    setUseHandCursor(false);
    roll_over_snd.attachSound(*this, "BUTTON_ROLL_OVER_SND");
    press_snd.attachSound(*this, "BUTTON_PRESS_SND");
}

AccessInfo TrackingButton::describe() const
{
    static constexpr const char16_t* kNames[] = {u"Start", u"Pause", u"Stop", u"Back"};
    const int id = getID();
    // An id outside 0 to 3 would read past the ends of kNames.
    if (id < kStart || id > kBack)
        return {};
    const Data* data = store(*this);
    const bool resumes = id == kStart && data && data->isPaused();
    AccessInfo info(AccessRole::Button, resumes ? u"Resume" : kNames[id]);
    // A button that takes no press keeps its name and is reported as unavailable.
    info.unavailable = !answersPress();
    return info;
}

int TrackingButton::getID() const
{
    return numberInName(_name(), 2);
}

void TrackingButton::pointerReaches(bool on)
{
    if (!on)
        blocked = true;
}

void TrackingButton::action()
{
    if (TrackingScreen* screen = TrackingScreen::of(*this))
        screen->buttonActs(getID());
}

} // namespace horavel::ui
