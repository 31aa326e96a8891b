#pragma once
// What the interface keeps beside the stage's display list: the project store `data`
// and the one easing controller, and what the store needs around it (the stage's clock,
// its commands to the host, the root's variables, the controller). The main timeline's
// start-up frame makes it, the controller first, then sets the store it reads.
#include "Data.h"
#include "Stage.h"
#include "easing/EasingController.h"
#include "screens/Screen.h"

#include <memory>

namespace horavel::ui {

class AppContext final : public StageContext, public DataHost {
  public:
    // The context of `stage`, made with its easing controller on the root if it has
    // none yet.
    static AppContext& make(Stage& stage);
    // The context of `stage`; null before it is made, and for a null stage.
    static AppContext* of(const Stage* stage);

    Easing::EasingController& controller() { return *m_controller; }
    // The store; null until set.
    Data* store() const { return m_store.get(); }
    void setStore(std::shared_ptr<Data> store) { m_store = std::move(store); }

    // DataHost.
    std::int64_t getTimer() override { return m_stage.getTimer(); }
    LocalDateTime localDateTime() override { return m_stage.clock().localDateTime(); }
    void sendCommand(const Text& command, const Text& argument) override
    {
        m_stage.sendCommand(command, argument);
    }
    void sendPayload(std::string_view bytes) override { m_stage.sendPayload(bytes); }
    void setRootVariable(const Text& name, SharedText value) override
    {
        m_stage.root().setVariable(name, std::move(value));
    }
    EngageRegistry& easingController() override { return *m_controller; }

    // The screen the root shows; null while starting up. A screen's frame sets it.
    Screen* screen() const { return m_screen.get(); }
    void setScreen(std::unique_ptr<Screen> screen) { m_screen = std::move(screen); }
    // Whether the screen can show projects that came from elsewhere now (the projects
    // screen at rest: no popup open, no command under way), and showing them.
    bool projectsViewAtRest() const { return m_screen && m_screen->showsStoreAtRest(); }
    void showProjectsAgain()
    {
        if (m_screen)
            m_screen->showStoreAgain();
    }

    // What the screen says it is; nothing while starting up.
    AccessInfo describeScreen() const override;

  private:
    explicit AppContext(Stage& stage);

    Stage& m_stage;
    // The store goes before the controller it is registered with.
    std::shared_ptr<Easing::EasingController> m_controller;
    std::shared_ptr<Data> m_store;
    std::unique_ptr<Screen> m_screen;
};

// The screen of type S that the stage `part` is on shows; null when it shows another,
// or none.
template <typename S> S* screenOf(const DisplayObject& part)
{
    const AppContext* context = AppContext::of(part.stage());
    return context ? dynamic_cast<S*>(context->screen()) : nullptr;
}

// Makes `screen` the one the stage of `root` shows, and returns it; null (and the
// screen gone) when `root` is on no stage.
template <typename S> S* showScreen(Clip& root, std::unique_ptr<S> screen)
{
    Stage* stage = root.stage();
    if (!stage)
        return nullptr;
    S* shown = screen.get();
    AppContext::make(*stage).setScreen(std::move(screen));
    return shown;
}

} // namespace horavel::ui
