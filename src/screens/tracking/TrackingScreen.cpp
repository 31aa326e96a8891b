#include "TrackingScreen.h"

#include "Clip.h"
#include "Header.h"
#include "TrackingButton.h"
#include "screens/InstanceNames.h"
#include "screens/Interface.h"
#include "screens/LayoutRule.h"

#include <initializer_list>

namespace horavel::ui {

namespace {

constexpr std::size_t index(TrackingScreen::Indicator which)
{
    return static_cast<std::size_t>(which);
}

} // namespace

TrackingScreen::TrackingScreen(Clip& root) : m_root(root), m_header(root.child<Header>(names::kHeader))
{
    for (int id = 0; id < static_cast<int>(m_buttons.size()); ++id)
        m_buttons[static_cast<std::size_t>(id)] = root.child<TrackingButton>(names::trackingButton(id));
    m_indicators[index(Indicator::Running)] = root.child<Clip>(names::kRunning);
    m_indicators[index(Indicator::Paused)] = root.child<Clip>(names::kPaused);
    m_indicators[index(Indicator::Stopped)] = root.child<Clip>(names::kStopped);
}

TrackingScreen& TrackingScreen::attach(Clip& root)
{
    std::unique_ptr<TrackingScreen> screen(new TrackingScreen(root));
    TrackingScreen& made = *screen;
    if (Stage* stage = root.stage())
        AppContext::make(*stage).setScreen(std::move(screen));
    return made;
}

TrackingScreen* TrackingScreen::of(const DisplayObject& part)
{
    const AppContext* context = AppContext::of(part.stage());
    return context ? dynamic_cast<TrackingScreen*>(context->screen()) : nullptr;
}

std::shared_ptr<TrackingButton> TrackingScreen::button(int id) const
{
    if (id < 0 || id >= static_cast<int>(m_buttons.size()))
        return nullptr;
    return m_buttons[static_cast<std::size_t>(id)].lock();
}

std::shared_ptr<Clip> TrackingScreen::indicator(Indicator which) const
{
    return m_indicators[index(which)].lock();
}

void TrackingScreen::buttonActs(int id)
{
    Data* data = store(m_root);
    if (!data)
        return;
    auto each = [&](std::initializer_list<int> ids, void (FadingButton::*fn)()) {
        for (int b : ids)
            if (auto found = button(b))
                ((*found).*fn)();
    };
    // The indicator showing goes out; once gone, it hands over to the new state's.
    auto playOut = [&](Indicator which) {
        if (auto c = indicator(which))
            c->gotoAndPlay("out");
    };
    using B = TrackingButton;
    switch (id) {
    case B::kStart: // start, or resume a paused project
        each({B::kStart}, &FadingButton::deactivate);
        playOut(data->isRunning() ? Indicator::Paused : Indicator::Stopped);
        data->resume();
        each({B::kPause, B::kStop, B::kBack}, &FadingButton::block);
        break;
    case B::kPause:
        playOut(Indicator::Running);
        data->pause();
        each({B::kPause}, &FadingButton::deactivate);
        each({B::kStop, B::kBack}, &FadingButton::block);
        break;
    case B::kStop:
        each({B::kPause, B::kStop}, &FadingButton::deactivate);
        playOut(data->isPaused() ? Indicator::Paused : Indicator::Running);
        data->stop();
        each({B::kBack}, &FadingButton::block);
        break;
    case B::kBack: // back to the list, in the layout the count picks
        data->stop();
        m_root.gotoAndStop(projectsLayoutFor(data->getNumberOfProjects()));
        break;
    default:
        break;
    }
}

void TrackingScreen::indicatorComingIn(Indicator which)
{
    auto activate = [&](std::initializer_list<int> ids) {
        for (int id : ids)
            if (auto b = button(id))
                b->activate();
    };
    switch (which) {
    case Indicator::Running:
        activate({TrackingButton::kPause, TrackingButton::kStop});
        break;
    case Indicator::Paused:
        activate({TrackingButton::kStart});
        break;
    case Indicator::Stopped:
        activate({TrackingButton::kStart, TrackingButton::kBack});
        break;
    }
}

void TrackingScreen::indicatorSettled(Indicator which)
{
    auto unblock = [&](std::initializer_list<int> ids) {
        for (int id : ids)
            if (auto b = button(id))
                b->unblock();
    };
    switch (which) {
    case Indicator::Running:
        unblock({TrackingButton::kPause, TrackingButton::kStop, TrackingButton::kBack});
        break;
    case Indicator::Paused:
        unblock({TrackingButton::kStart, TrackingButton::kStop, TrackingButton::kBack});
        break;
    case Indicator::Stopped:
        unblock({TrackingButton::kStart, TrackingButton::kBack});
        break;
    }
}

void TrackingScreen::indicatorGone(Indicator which)
{
    const Data* data = store(m_root);
    const bool running = data && data->isRunning();
    Indicator next = Indicator::Stopped;
    switch (which) {
    case Indicator::Running:
        next = running ? Indicator::Paused : Indicator::Stopped;
        break;
    case Indicator::Paused:
        next = running ? Indicator::Running : Indicator::Stopped;
        break;
    case Indicator::Stopped:
        next = Indicator::Running;
        break;
    }
    if (auto c = indicator(next))
        c->gotoAndPlay("in");
}

} // namespace horavel::ui
