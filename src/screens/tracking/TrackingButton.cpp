#include "TrackingButton.h"

#include "LayoutRule.h"
#include "screens/Interface.h"

namespace horavel::ui {

namespace {

constexpr FadingButton::Motion kMotion{10, FadingButton::Curve::Type3Out, 20, FadingButton::Curve::Type2In};
constexpr FadingButton::Pictures kPictures{u"active_mcl", u"hovered_mcl", u"pressed_mcl"};

} // namespace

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

std::shared_ptr<TrackingButton> TrackingButton::onScreen(const DisplayObject& from, int id)
{
    return onRoot<TrackingButton>(from, u"tracking_btn_" + asciiText(std::to_string(id)) + u"_mcl");
}

AccessInfo TrackingButton::describe() const
{
    static constexpr const char16_t* kNames[] = {u"Start", u"Pause", u"Stop", u"Back"};
    const int id = getID();
    if (id < kStart || id > kBack)
        return {};
    const Data* data = store(*this);
    const bool resumes = id == kStart && data && data->isPaused();
    AccessInfo info(AccessRole::Button, resumes ? u"Resume" : kNames[id]);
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
    Data* data = store(*this);
    Stage* s = stage();
    if (!data || !s)
        return;
    auto button = [&](int id) { return onScreen(*this, id); };
    auto playOut = [&](const char16_t* indicator) {
        if (auto c = onRoot<Clip>(*this, indicator))
            c->gotoAndPlay("out");
    };
    auto each = [&](std::initializer_list<int> ids, void (FadingButton::*fn)()) {
        for (int id : ids)
            if (auto b = button(id))
                ((*b).*fn)();
    };
    switch (getID()) {
    case kStart: // start, or resume a paused project
        each({kStart}, &FadingButton::deactivate);
        playOut(data->isRunning() ? u"paused_mcl" : u"stopped_mcl");
        data->resume();
        each({kPause, kStop, kBack}, &FadingButton::block);
        break;
    case kPause:
        playOut(u"running_mcl");
        data->pause();
        each({kPause}, &FadingButton::deactivate);
        each({kStop, kBack}, &FadingButton::block);
        break;
    case kStop:
        each({kPause, kStop}, &FadingButton::deactivate);
        playOut(data->isPaused() ? u"paused_mcl" : u"running_mcl");
        data->stop();
        each({kBack}, &FadingButton::block);
        break;
    case kBack: // back to the list, in the layout the count picks
        data->stop();
        s->root().gotoAndStop(projectsLayoutFor(data->getNumberOfProjects()));
        break;
    default:
        break;
    }
}

} // namespace horavel::ui
