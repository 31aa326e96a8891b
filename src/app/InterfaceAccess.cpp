/*
 * Answers the host's questions by looking up the AppContext or the TrackingScreen on the stage at
 * every call, keeping nothing in between. Where the lookup finds nothing, the queries give null or
 * false and the commands do nothing.
 */
#include "InterfaceAccess.h"

#include "Stage.h"
#include "screens/AppContext.h"
#include "screens/tracking/Header.h"
#include "screens/tracking/TrackingButton.h"
#include "screens/tracking/TrackingScreen.h"

namespace horavel::app {

Data* storeOf(const Stage& stage)
{
    const auto* context = ui::AppContext::of(&stage);
    return context ? context->store() : nullptr;
}

bool projectsAtRest(const Stage& stage)
{
    const auto* context = ui::AppContext::of(&stage);
    return context && context->projectsViewAtRest();
}

void showProjectsAgain(Stage& stage)
{
    if (auto* context = ui::AppContext::of(&stage))
        context->showProjectsAgain();
}

void showStoreAgain(Stage& stage)
{
    const ui::TrackingScreen* tracking = ui::TrackingScreen::of(stage.root());
    // An open project's header goes first. Without one, the projects are shown again only if their
    // view is at rest; otherwise the call changes nothing.
    if (auto header = tracking ? tracking->header() : nullptr)
        header->showTotalsAgain();
    else if (projectsAtRest(stage))
        showProjectsAgain(stage);
}

bool trackingShown(const Stage& stage)
{
    return ui::TrackingScreen::of(*stage.rootPtr()) != nullptr;
}

std::shared_ptr<DisplayObject> offeredButton(Stage& stage, TrackingPress press)
{
    using ui::TrackingButton;
    // Start is what remains when the press is neither Pause nor Stop.
    const int id = press == TrackingPress::Pause  ? TrackingButton::kPause
                   : press == TrackingPress::Stop ? TrackingButton::kStop
                                                  : TrackingButton::kStart;
    const ui::TrackingScreen* tracking = ui::TrackingScreen::of(stage.root());
    auto button = tracking ? tracking->button(id) : nullptr;
    // A button that exists but describes itself as unavailable counts as not offered, the same
    // test as in anyTrackingButtonOffered.
    if (!button || button->describe().unavailable)
        return nullptr;
    return button;
}

bool anyTrackingButtonOffered(Stage& stage)
{
    const ui::TrackingScreen* tracking = ui::TrackingScreen::of(stage.root());
    // Relies on the button ids being consecutive from kStart to kBack; testing `tracking` in the
    // condition skips the loop when the screen is absent.
    for (int id = ui::TrackingButton::kStart; tracking && id <= ui::TrackingButton::kBack; ++id)
        if (const auto button = tracking->button(id); button && !button->describe().unavailable)
            return true;
    return false;
}

} // namespace horavel::app
