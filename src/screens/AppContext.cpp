/*
 * Keeps one context per stage: make returns the one already there or hands the stage a new one,
 * and of finds it by a checked cast.
 */
#include "AppContext.h"

namespace horavel::ui {

AppContext::AppContext(Stage& stage)
    : m_stage(stage), m_controller(Easing::EasingController::create(stage.root()))
{
}

AppContext& AppContext::make(Stage& stage)
{
    if (AppContext* made = of(&stage))
        return *made;
    std::unique_ptr<AppContext> context(new AppContext(stage));
    // Bound before the move below empties the pointer.
    AppContext& made = *context;
    stage.setContext(std::move(context));
    return made;
}

AppContext* AppContext::of(const Stage* stage)
{
    return stage ? dynamic_cast<AppContext*>(stage->context()) : nullptr;
}

AccessInfo AppContext::describeScreen() const
{
    return m_screen ? m_screen->describe() : AccessInfo(AccessRole::Screen);
}

} // namespace horavel::ui
