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
    const Clip& root = m_stage.root();
    if (root.child<DisplayObject>(u"list_mcl"))
        return {AccessRole::Screen, u"Projects"};
    if (root.child<DisplayObject>(u"tracking_btn_0_mcl"))
        return {AccessRole::Screen, u"Tracking"};
    return {AccessRole::Screen};
}

} // namespace horavel::ui
