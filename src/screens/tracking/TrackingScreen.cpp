/*
 * Moves the tracking screen from one project state to the next in a loop of calls. Start, Pause
 * and Stop change the store at once, withdraw or block buttons and send the showing indicator out.
 * When that one has gone, the store is read again to pick the next indicator, which offers buttons
 * as it comes in and frees them as it settles. Parts are held by weak references, so one that is
 * missing is passed over.
 */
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
    // The enum's order, 0 to 2, is the slot order of m_indicators.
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

TrackingScreen* TrackingScreen::attach(Clip& root)
{
    return showScreen(root, std::unique_ptr<TrackingScreen>(new TrackingScreen(root)));
}

TrackingScreen* TrackingScreen::of(const DisplayObject& part)
{
    return screenOf<TrackingScreen>(part);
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
    // The indicator showing goes out; once gone, it hands over to the new state's.
    auto playOut = [&](Indicator which) {
        if (auto c = indicator(which))
            c->gotoAndPlay("out");
    };
    using B = TrackingButton;
    switch (id) {
    case B::kStart: // start, or resume a paused project
        eachButton({B::kStart}, &FadingButton::deactivate);
        // Chosen before resume() changes the store, because the indicator to send out is that of
        // the state being left. A paused project still counts as running here.
        playOut(data->isRunning() ? Indicator::Paused : Indicator::Stopped);
        data->resume();
        eachButton({B::kPause, B::kStop, B::kBack}, &FadingButton::block);
        break;
    case B::kPause:
        playOut(Indicator::Running);
        data->pause();
        eachButton({B::kPause}, &FadingButton::deactivate);
        // Stop and Back stay offered while paused, so they are only held until the Paused
        // indicator settles.
        eachButton({B::kStop, B::kBack}, &FadingButton::block);
        break;
    case B::kStop:
        eachButton({B::kPause, B::kStop}, &FadingButton::deactivate);
        playOut(data->isPaused() ? Indicator::Paused : Indicator::Running);
        data->stop();
        eachButton({B::kBack}, &FadingButton::block);
        break;
    case B::kBack: // back to the list, in the layout the count picks
        // Back can be pressed while the project runs or is paused, so it is stopped before
        // leaving. 19 projects lead to projects_large, 20 to projects.
        data->stop();
        m_root.gotoAndStop(projectsLayoutFor(data->getNumberOfProjects()));
        break;
    default:
        break;
    }
}

void TrackingScreen::eachButton(std::initializer_list<int> ids, void (FadingButton::*fn)()) const
{
    for (int id : ids)
        if (auto b = button(id))
            ((*b).*fn)();
}

void TrackingScreen::indicatorComingIn(Indicator which)
{
    using B = TrackingButton;
    switch (which) {
    case Indicator::Running:
        eachButton({B::kPause, B::kStop}, &FadingButton::activate);
        break;
    case Indicator::Paused:
        // Stop and Back were blocked by the pause but not withdrawn, so Start alone needs offering
        // again.
        eachButton({B::kStart}, &FadingButton::activate);
        break;
    case Indicator::Stopped:
        eachButton({B::kStart, B::kBack}, &FadingButton::activate);
        break;
    }
}

void TrackingScreen::indicatorSettled(Indicator which)
{
    using B = TrackingButton;
    // On the indicator's timeline this comes at frame 21, 19 frames after the buttons were offered
    // at frame 2.
    switch (which) {
    case Indicator::Running:
        eachButton({B::kPause, B::kStop, B::kBack}, &FadingButton::unblock);
        break;
    case Indicator::Paused:
        eachButton({B::kStart, B::kStop, B::kBack}, &FadingButton::unblock);
        break;
    case Indicator::Stopped:
        eachButton({B::kStart, B::kBack}, &FadingButton::unblock);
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
        // isRunning() stays true through a pause, so after Pause this gives Paused and after Stop
        // it gives Stopped.
        next = running ? Indicator::Paused : Indicator::Stopped;
        break;
    case Indicator::Paused:
        next = running ? Indicator::Running : Indicator::Stopped;
        break;
    case Indicator::Stopped:
        // Only Start sends the Stopped indicator out, so the store need not be asked.
        next = Indicator::Running;
        break;
    }
    if (auto c = indicator(next))
        c->gotoAndPlay("in");
}

} // namespace horavel::ui
