#pragma once
// A command button of the projects screens (New Task, Continue, Delete, Export): shown
// while its command is offered, deaf while a popup holds the screen, acting 14 ticks
// after a press when its press highlight has faded.
#include "Clip.h"
#include "easing/Tween.h"

namespace horavel {
class SimpleButton;
}

namespace horavel::ui {

class MenuButton final : public Clip {
  public:
    // Calls `fn` on each of the four command buttons of the screen `from` is on.
    template <typename Fn> static void forEachOnScreen(const DisplayObject& from, Fn&& fn)
    {
        for (int id = 0; id < 4; ++id)
            if (auto b = onScreen(from, id))
                fn(*b);
    }
    static std::shared_ptr<MenuButton> onScreen(const DisplayObject& from, int id);

    int getID() const;
    void activate();
    void deactivate();
    void block();
    void unblock();
    void interruptEasing();
    void press();
    void rollOver();
    void rollOut();
    void action();

    bool isActive() const { return active; }
    bool isBlocked() const { return blocked; }
    void onConstruct() override;

  private:
    std::shared_ptr<Clip> part(const char16_t* name) const { return child<Clip>(name); }
    void enableHit(bool on);

    bool active = false;
    bool blocked = false;
    std::shared_ptr<Easing::Tween> easing;
};

} // namespace horavel::ui
