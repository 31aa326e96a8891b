#include "InterfaceAccess.h"

#include "Stage.h"
#include "screens/AppContext.h"
#include "screens/tracking/Header.h"
#include "screens/tracking/TrackingButton.h"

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
    if (auto header = stage.root().child<ui::Header>(u"header_mcl"))
        header->showTotalsAgain();
    else if (projectsAtRest(stage))
        showProjectsAgain(stage);
}

bool trackingShown(const Stage& stage)
{
    const auto* context = ui::AppContext::of(&stage);
    return context && context->describeScreen().name == u"Tracking";
}

std::shared_ptr<DisplayObject> offeredButton(Stage& stage, TrackingPress press)
{
    using ui::TrackingButton;
    const int id = press == TrackingPress::Pause  ? TrackingButton::kPause
                   : press == TrackingPress::Stop ? TrackingButton::kStop
                                                  : TrackingButton::kStart;
    auto button = TrackingButton::onScreen(stage.root(), id);
    if (!button || button->describe().unavailable)
        return nullptr;
    return button;
}

bool anyTrackingButtonOffered(Stage& stage)
{
    for (int id = ui::TrackingButton::kStart; id <= ui::TrackingButton::kBack; ++id)
        if (const auto button = ui::TrackingButton::onScreen(stage.root(), id);
            button && !button->describe().unavailable)
            return true;
    return false;
}

} // namespace horavel::app
